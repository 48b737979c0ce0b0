// The path plug-in's start-up script: the system's path separator and list
// delimiter, filled in by the host, in the bridge's plug-in value table for
// the page API's path area to read.
(function (values) {
  'use strict';
  var bridge = window.__ZOLVI_BRIDGE__;
  if (!bridge) return;
  if (!bridge.plugin_values) bridge.plugin_values = {};
  bridge.plugin_values.path = Object.freeze(values);
})(__ZOLVI_PATH_VALUES__);
