// Adds the "dialog" namespace to the page API: message, question and
// confirmation boxes, and the open and save file dialogs.
(function () {
  'use strict';
  var api = window.__ZOLVI__;
  if (!api) {
    return;
  }
  var invoke = api.core.invoke_command;

  function as_text(value) {
    return value === undefined ? undefined : String(value);
  }

  // The second argument of a box is its title, or an object with title, kind,
  // okLabel and cancelLabel.
  function box_options(options) {
    if (typeof options === 'string') {
      return { title: options };
    }
    return options === undefined || options === null ? {} : options;
  }

  function ask(message, options) {
    var o = box_options(options);
    return invoke('plugin:dialog|ask', {
      message: String(message),
      title: as_text(o.title),
      kind: o.kind,
      yesButtonLabel: as_text(o.okLabel),
      noButtonLabel: as_text(o.cancelLabel)
    });
  }

  function confirm(message, options) {
    var o = box_options(options);
    return invoke('plugin:dialog|confirm', {
      message: String(message),
      title: as_text(o.title),
      kind: o.kind,
      okButtonLabel: as_text(o.okLabel),
      cancelButtonLabel: as_text(o.cancelLabel)
    });
  }

  function message(text, options) {
    var o = box_options(options);
    return invoke('plugin:dialog|message', {
      message: String(text),
      title: as_text(o.title),
      kind: o.kind,
      okButtonLabel: as_text(o.okLabel)
    }).then(function () {});
  }

  function file_dialog(command) {
    return function (options) {
      if (options === undefined) {
        options = {};
      }
      return invoke(command, { options: Object.freeze(options) });
    };
  }

  var dialog = Object.freeze({
    ask: ask,
    confirm: confirm,
    message: message,
    open: file_dialog('plugin:dialog|open'),
    save: file_dialog('plugin:dialog|save')
  });
  window.__ZOLVI_PLUGIN_DIALOG__ = dialog;
  Object.defineProperty(api, 'dialog', { value: dialog, writable: false, enumerable: false, configurable: false });
})();
