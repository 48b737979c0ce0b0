// Popup actions of the stand-in's pages: windows opened by a real click (a
// user's gesture), by script alone, messages between a page and its popups.
// Every page reports the messages posted to it ({kind: "message", data,
// origin}).
(function () {
  'use strict';
  var actions = window.standin_actions;
  var popups = [];
  // The fill of the button a test clicks, over the whole page.
  var ARMED = 'rgb(255, 0, 170)';

  window.addEventListener('message', function (event) {
    window.standin_report({ kind: 'message', data: event.data, origin: event.origin });
  });

  function open(a) {
    var made = window.open(a.url, a.name || '', a.features || '');
    if (made && typeof a.write === 'string') {
      made.document.write(a.write);
      made.document.close();
    }
    popups.push(made);
    return made !== null;
  }

  // A button over the whole page; the test's click on it opens the window
  // (`count` times, 1 unless given) and takes the button away.
  actions.arm_popup = function (a) {
    var button = document.createElement('button');
    button.id = 'standin-armed';
    button.textContent = 'open';
    button.style.cssText = 'position:fixed;left:0;top:0;width:100vw;height:100vh;margin:0;border:0;' +
      'background:' + ARMED + ';z-index:2147483647';
    button.addEventListener('click', function () {
      button.remove();
      var opened = 0;
      for (var i = 0; i < (a.count || 1); i++) if (open(a)) opened++;
      window.standin_report({ kind: 'popup_opened', opened: opened, popups: popups.length });
    });
    document.body.appendChild(button);
    return true;
  };
  // The same with a link aimed at a new window: the click is WebKit's own.
  actions.arm_link = function (a) {
    var link = document.createElement('a');
    link.id = 'standin-armed';
    link.href = a.href;
    link.target = a.target || '_blank';
    link.textContent = 'open';
    link.style.cssText = 'position:fixed;left:0;top:0;width:100vw;height:100vh;display:block;' +
      'background:' + ARMED + ';z-index:2147483647';
    link.addEventListener('click', function () {
      setTimeout(function () { link.remove(); }, 0);
      window.standin_report({ kind: 'popup_opened', opened: null, popups: popups.length });
    });
    document.body.appendChild(link);
    return true;
  };
  // Without a gesture: the control channel's action runs from a fetch.
  actions.open_loop = function (a) {
    var opened = 0;
    for (var i = 0; i < (a.count || 1); i++) if (open(a)) opened++;
    return opened;
  };
  actions.post_to_opener = function (a) {
    if (!window.opener) return false;
    window.opener.postMessage(a.message, '*');
    return true;
  };
  actions.post_to_popup = function (a) {
    var popup = popups[a.index || 0];
    if (!popup) return false;
    popup.postMessage(a.message, '*');
    return true;
  };
  actions.popup_closed = function (a) {
    var popup = popups[a.index || 0];
    return popup ? popup.closed : null;
  };
  actions.has_opener = function () { return window.opener !== null; };
  actions.close_self = function () {
    return window.standin_leaving(true, function () { window.close(); });
  };
})();
