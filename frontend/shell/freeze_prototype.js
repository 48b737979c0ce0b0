// Injected only when the application asks for a frozen object prototype: no
// page script can then add to or change what every object inherits.
(function () {
  'use strict';
  Object.freeze(Object.prototype);
})();
