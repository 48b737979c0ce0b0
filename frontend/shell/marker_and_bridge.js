// First of the start-up scripts: marks the page as one of the shell's and
// gives it an empty bridge for the scripts after this one to fill.
(function () {
  'use strict';
  Object.defineProperty(window, '__ZOLVI_SHELL__', { value: true });
  if (!Object.prototype.hasOwnProperty.call(window, '__ZOLVI_BRIDGE__')) {
    Object.defineProperty(window, '__ZOLVI_BRIDGE__', { value: { plugin_values: {} } });
  }
})();
