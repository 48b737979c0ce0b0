// The dialog plug-in's start-up script: the page's alert and confirm boxes
// become the dialog facility's native boxes. A native box cannot block the
// page's script, so confirm answers with a promise of the choice.
(function () {
  'use strict';
  var bridge = window.__ZOLVI_BRIDGE__;

  // The page's own boxes show nothing for a missing message.
  function as_text(message) {
    return message === undefined ? '' : String(message);
  }

  window.alert = function (message) {
    bridge.invoke_command('plugin:dialog|message', { message: as_text(message) }).catch(function (failure) {
      console.error(failure);
    });
  };

  window.confirm = function (message) {
    return bridge.invoke_command('plugin:dialog|confirm', { message: as_text(message) });
  };
})();
