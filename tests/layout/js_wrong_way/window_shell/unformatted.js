// Clean for ESLint, but not laid out as Prettier says.
(function () {
  'use strict';
  window.value = { a: 1,
      b: 2 };
})();
