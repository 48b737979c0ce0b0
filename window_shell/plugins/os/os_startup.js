// The os plug-in's start-up script: this system's values, filled in by the
// host when the plug-in is initialised, from the backend.
(function (values) {
  'use strict';
  Object.defineProperty(window, '__ZOLVI_OS__', { value: Object.freeze(values) });
})(__ZOLVI_OS_VALUES__);
