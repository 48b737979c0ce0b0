// What a browser gives a page, asked for the way a chat page asks: the
// notification permission, notifications with click and close handlers, and
// downloads through a link with the download attribute.
(function () {
  'use strict';
  var actions = window.standin_actions;
  var shown = {};

  actions.notification_permission = function () { return Notification.permission; };
  actions.request_notification = function () { return Notification.requestPermission(); };
  // WebKit asks only for a request made in answer to the user (as Safari
  // does): a button the test clicks asks, and its answer is reported.
  actions.arm_notification_request = function () {
    var button = document.getElementById('rights-ask');
    if (!button) {
      button = document.createElement('button');
      button.id = 'rights-ask';
      button.textContent = 'ask';
      button.style.cssText = 'position:fixed;left:0;top:0;width:300px;height:200px;z-index:9';
      button.onclick = function () {
        Notification.requestPermission().then(function (answer) {
          window.standin_report({ kind: 'permission', value: answer });
        });
      };
      document.body.appendChild(button);
    }
    var r = button.getBoundingClientRect();
    return { x: r.x, y: r.y, width: r.width, height: r.height };
  };
  actions.query_notifications = function () {
    return navigator.permissions.query({ name: 'notifications' }).then(function (s) { return s.state; });
  };
  // The location, asked for the same way: the answer is the error code the
  // page gets (1: refused), or 0 for a position.
  actions.arm_location_request = function () {
    var button = document.getElementById('rights-ask');
    if (button) button.remove();
    button = document.createElement('button');
    button.id = 'rights-ask';
    button.textContent = 'where';
    button.style.cssText = 'position:fixed;left:0;top:0;width:300px;height:200px;z-index:9';
    button.onclick = function () {
      navigator.geolocation.getCurrentPosition(
        function () { window.standin_report({ kind: 'location', value: 0 }); },
        function (failure) { window.standin_report({ kind: 'location', value: failure.code }); },
        { timeout: 5000 });
    };
    document.body.appendChild(button);
    var r = button.getBoundingClientRect();
    return { x: r.x, y: r.y, width: r.width, height: r.height };
  };
  actions.notify = function (a) {
    var n = new Notification(a.title, { body: a.body || '', tag: a.tag || '' });
    shown[a.title] = n;
    n.onclick = function () { window.standin_report({ kind: 'notification_click', title: a.title }); };
    n.onclose = function () { window.standin_report({ kind: 'notification_close', title: a.title }); };
    n.onerror = function () { window.standin_report({ kind: 'notification_error', title: a.title }); };
    return true;
  };
  // Many notifications at once; the closes are counted, not reported one by one.
  actions.flood = function (a) {
    var closed = 0;
    window.standin_flood_closed = function () { return closed; };
    for (var i = 0; i < a.count; i++) {
      var n = new Notification('flood ' + i, { body: 'message ' + i });
      n.onclose = function () { closed++; };
    }
    return a.count;
  };
  actions.flood_closed = function () { return window.standin_flood_closed ? window.standin_flood_closed() : -1; };
  actions.download = function (a) {
    var link = document.createElement('a');
    link.href = a.url;
    link.download = a.name || '';
    document.body.appendChild(link);
    link.click();
    link.remove();
    return true;
  };
})();
