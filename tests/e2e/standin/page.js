// The stand-in service's page script: the page interface used the way the
// service's own pages use it, driven by a fixed table of named actions.
//
// The test queues an action for a page (by its id: the `page` query member,
// else the window label the shell gave the page); the page fetches it from
// GET /control/next, runs it and posts {kind: "result", seq, action, ok,
// value | error} to /control/report. Other files under pages/ add actions to
// window.standin_actions before standin_start runs. `?standin_poll=0` on the
// page's address turns the control channel off (for pages opened by the
// dozen).
(function () {
  'use strict';

  var actions = {};
  window.standin_actions = actions;

  function api() {
    return window.__ZOLVI__;
  }

  function invoke(cmd, args) {
    var page_api = api();
    if (page_api) return page_api.core.invoke_command(cmd, args || {});
    var bridge = window.__ZOLVI_BRIDGE__;
    if (bridge) return bridge.invoke_command(cmd, args || {});
    return Promise.reject('no page bridge');
  }

  function text_of(failure) {
    if (typeof failure === 'string') return failure;
    if (failure && typeof failure.message === 'string') return failure.message;
    try {
      return JSON.stringify(failure);
    } catch (e) {
      return String(failure);
    }
  }

  var page_id = '';
  // Tells this load's polls from those a load of the same page before it
  // left behind.
  var load_id = Date.now().toString(36) + '-' + Math.random().toString(36).slice(2);

  function report(record) {
    record.page = page_id;
    record.at = Date.now();
    return fetch('/control/report', {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify(record),
    }).catch(function () {});
  }
  window.standin_report = report;

  var listeners = {};

  // What an action that leaves the page returns: its value is reported
  // first, then it goes (a report still on its way when the page goes is
  // lost with it).
  function Leaving(value, go) {
    this.value = value;
    this.go = go;
  }
  window.standin_leaving = function (value, go) { return new Leaving(value, go); };

  actions.invoke = function (a) { return invoke(a.cmd, a.args); };
  actions.get_key = function () { return invoke('get_tauri_key'); };
  actions.open_window = function (a) {
    return invoke('open_window', { label: a.label, url: a.url, title: a.title });
  };
  actions.open_default_brower = function (a) { return invoke('open_default_brower', { url: a.url }); };
  actions.listen = function (a) {
    return api().event.listen_event(a.event, function (record) {
      report({ kind: 'event', event: record.event, payload: record.payload === undefined ? null : record.payload });
    }, a.target).then(function (stop) {
      listeners[a.event] = stop;
      return true;
    });
  };
  actions.unlisten = function (a) {
    var stop = listeners[a.event];
    delete listeners[a.event];
    return stop ? Promise.resolve(stop()).then(function () { return true; }) : false;
  };
  actions.emit = function (a) { return api().event.emit_event(a.event, a.payload); };
  actions.emit_to = function (a) { return api().event.emit_event_to(a.target, a.event, a.payload); };
  actions.message = function (a) { return api().dialog.message(a.message, a.title); };
  actions.ask = function (a) { return api().dialog.ask(a.message, a.title); };
  actions.confirm = function (a) { return api().dialog.confirm(a.message, a.title); };
  actions.find_window = function (a) {
    return api().window.find_page_window(a.label).then(function (handle) { return handle !== null; });
  };
  actions.close_window = function (a) {
    return api().window.find_page_window(a.label).then(function (handle) {
      return handle ? api().window.close_page_window(handle).then(function () { return true; }) : false;
    });
  };
  actions.rect = function (a) {
    var element = document.querySelector(a.selector);
    if (!element) throw 'no element ' + a.selector;
    var r = element.getBoundingClientRect();
    return { x: r.x, y: r.y, width: r.width, height: r.height, ratio: window.devicePixelRatio };
  };
  actions.location = function () { return location.href; };
  actions.set_status = function (a) {
    document.getElementById('status').textContent = a.text;
    return true;
  };

  function run(item) {
    var action = actions[item.action];
    var done = function (ok, value) {
      var record = { kind: 'result', seq: item.seq, action: item.action, ok: ok };
      var leaving = ok && value instanceof Leaving ? value : null;
      if (leaving) value = leaving.value;
      if (ok) record.value = value === undefined ? null : value;
      else record.error = text_of(value);
      var sent = report(record);
      if (leaving) sent.then(leaving.go);
    };
    if (!action) {
      done(false, 'no action ' + item.action);
      return;
    }
    // Not awaited: an action that waits for a dialog must not hold up the next.
    new Promise(function (resolve) { resolve(action(item.args || {})); }).then(
      function (value) { done(true, value); },
      function (failure) { done(false, failure); });
  }

  function poll() {
    fetch('/control/next?page=' + encodeURIComponent(page_id) + '&load=' + encodeURIComponent(load_id),
          { cache: 'no-store' })
      .then(function (response) {
        if (response.status === 200) return response.json().then(function (item) { run(item); });
        return null;
      })
      .then(poll, function () { setTimeout(poll, 500); });
  }

  window.standin_start = function (role) {
    var query = new URLSearchParams(location.search);
    var bridge = window.__ZOLVI_BRIDGE__;
    var labels = bridge && bridge.page_labels ? bridge.page_labels : null;
    page_id = query.get('page') || (labels && labels.window) || role;
    document.getElementById('status').textContent = page_id;
    report({
      kind: 'loaded',
      load: load_id,
      role: role,
      href: location.href,
      labels: labels,
      shell: window.__ZOLVI_SHELL__ === true,
      api: !!api(),
      areas: api() ? Object.getOwnPropertyNames(api()).sort() : [],
    }).then(function () {
      if (query.get('standin_poll') !== '0') poll();
    });
  };
})();
