// Adds the "os" namespace to the page API. The system values are read from
// window.__ZOLVI_OS__ at each call and need no trip to the host; the host name
// and the locale do.
(function () {
  'use strict';
  var api = window.__ZOLVI__;
  if (!api) {
    return;
  }
  var invoke = api.core.invoke_command;

  function reader(field) {
    return function () {
      return window.__ZOLVI_OS__[field];
    };
  }

  var os = Object.freeze({
    hostname: function () {
      return invoke('plugin:os|hostname');
    },
    locale: function () {
      return invoke('plugin:os|locale');
    },
    arch: reader('arch'),
    eol: reader('eol'),
    exe_extension: reader('exe_extension'),
    family: reader('family'),
    platform: reader('platform'),
    os_type: reader('os_type'),
    version: reader('version')
  });
  window.__ZOLVI_PLUGIN_OS__ = os;
  Object.defineProperty(api, 'os', { value: os, writable: false, enumerable: false, configurable: false });
})();
