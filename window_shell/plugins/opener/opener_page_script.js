// Adds the "opener" namespace to the page API: open a path or an address with
// the system's default program (or a named one), show an item in its folder.
(function () {
  'use strict';
  var api = window.__ZOLVI__;
  if (!api) {
    return;
  }
  var invoke = api.core.invoke_command;
  var opener = Object.freeze({
    open_path: function (path, program) {
      return invoke('plugin:opener|open_path', { path: path, with: program }).then(function () {});
    },
    open_url: function (url, program) {
      return invoke('plugin:opener|open_url', { url: url, with: program }).then(function () {});
    },
    reveal_item_in_dir: function (path) {
      return invoke('plugin:opener|reveal_item_in_dir', { path: path });
    }
  });
  window.__ZOLVI_PLUGIN_OPENER__ = opener;
  Object.defineProperty(api, 'opener', { value: opener, writable: false, enumerable: false, configurable: false });
})();
