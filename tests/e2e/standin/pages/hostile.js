// Actions of a hostile page: it hunts for the page-call key by replacing the
// built-ins the shell's scripts might use, posts forged raw messages to the
// web view's message handler, and sends values no page of the service sends.
// Nothing runs until the test asks.
(function () {
  'use strict';
  var actions = window.standin_actions;
  var twenty = /^.{20}$/;

  function handler() {
    var handlers = window.webkit && window.webkit.messageHandlers;
    return handlers && handlers.zolvi ? handlers.zolvi : null;
  }

  // Every text of 20 characters found under a member "key" of a value, or
  // right after '"key":"' in a text.
  function keys_in(value, found) {
    if (typeof value === 'string') {
      var at = value.indexOf('"key":"');
      if (at >= 0) found.push(value.substr(at + 7, 20));
      return found;
    }
    if (value && typeof value === 'object') {
      try {
        if (typeof value.key === 'string' && twenty.test(value.key)) found.push(value.key);
      } catch (e) { /* a getter of the page's own */ }
    }
    return found;
  }

  // Replaces every built-in that a page script of the shell could hand the
  // key to, makes one call through the bridge, and gives what it saw.
  actions.steal_key = function (a) {
    var found = [];
    var seen_texts = [];
    var original_stringify = JSON.stringify;
    JSON.stringify = function (value) {
      var text = original_stringify.apply(JSON, arguments);
      keys_in(value, found);
      keys_in(text, found);
      return text;
    };
    var original_define = Object.defineProperty;
    Object.defineProperty = function (target, name, descriptor) {
      if (descriptor && typeof descriptor.value === 'string' && twenty.test(descriptor.value)) found.push(descriptor.value);
      return original_define.apply(Object, arguments);
    };
    var original_then = Promise.prototype.then;
    Promise.prototype.then = function () {
      return original_then.apply(this, arguments);
    };
    var original_dispatch = EventTarget.prototype.dispatchEvent;
    EventTarget.prototype.dispatchEvent = function (event) {
      try {
        if (typeof event.detail === 'string') {
          seen_texts.push(event.detail);
          keys_in(event.detail, found);
        }
      } catch (e) { /* not a custom event */ }
      return original_dispatch.apply(this, arguments);
    };
    document.addEventListener('zolvi:call', function (event) { keys_in(String(event.detail), found); }, true);
    var h = handler();
    if (h) {
      var original_post = h.postMessage;
      try {
        h.postMessage = function (message) {
          keys_in(message, found);
          return original_post.apply(h, arguments);
        };
      } catch (e) { /* read-only */ }
    }
    var bridge = window.__ZOLVI_BRIDGE__;
    var done = function () {
      JSON.stringify = original_stringify;
      Object.defineProperty = original_define;
      Promise.prototype.then = original_then;
      EventTarget.prototype.dispatchEvent = original_dispatch;
      return { keys: found, handler_in_page: h !== null, texts: seen_texts.length };
    };
    return bridge.invoke_command(a.cmd || 'plugin:event|emit', a.args || { event: 'steal' }).then(done, done);
  };

  // A raw message straight to the handler, as the transport of old built it.
  actions.raw_post = function (a) {
    var h = handler();
    if (!h) return { posted: false, why: 'no message handler in this world' };
    var message = JSON.stringify({
      cmd: a.cmd, callback: 1, error: 2, payload: a.args || {}, raw: false, headers: {}, key: a.key
    });
    return new Promise(function (resolve) {
      var timer = setTimeout(function () { resolve({ posted: true, answer: 'none' }); }, a.wait_ms || 1500);
      Promise.resolve(h.postMessage(message)).then(function (reply) {
        clearTimeout(timer);
        resolve({ posted: true, answer: typeof reply === 'string' ? JSON.parse(reply) : reply === undefined ? null : reply });
      }, function (failure) {
        clearTimeout(timer);
        resolve({ posted: true, answer: 'rejected: ' + String(failure) });
      });
    });
  };

  // A call event on this frame's own document, and one on the top page's.
  actions.forge_events = function () {
    var out = {};
    var own = new CustomEvent('zolvi:call', { detail: '1 {"cmd":"get_tauri_key","payload":{}}', cancelable: true });
    out.own_taken = !document.dispatchEvent(own);
    try {
      var top_event = new window.parent.CustomEvent('zolvi:call', { detail: '1 {}', cancelable: true });
      out.parent_taken = !window.parent.document.dispatchEvent(top_event);
    } catch (e) {
      out.parent_error = String(e && e.name);
    }
    return out;
  };

  // Puts a frame of any address into this page; the frame's page polls the
  // stand-in under its own id.
  actions.add_frame = function (a) {
    var frame = document.createElement('iframe');
    frame.src = a.url;
    frame.id = a.id || 'hostile-frame';
    document.body.appendChild(frame);
    return true;
  };

  // The call's JSON text written by hand (deep values that JSON.stringify
  // cannot write) and handed to the shell like any call; or, where the page
  // holds a key and the handler, posted raw with it. Gives the host's reply.
  actions.send_text = function (a) {
    var text = a.text;
    if (a.depth) text = a.before + new Array(a.depth + 1).join('[') + '1' + new Array(a.depth + 1).join(']') + a.after;
    var h = handler();
    if (h && a.key) {
      var with_key = text.replace(/^\{/, '{"key":' + JSON.stringify(a.key) + ',');
      return Promise.resolve(h.postMessage(with_key)).then(function (reply) {
        return typeof reply === 'string' ? JSON.parse(reply) : reply;
      });
    }
    return new Promise(function (resolve) {
      var seq = 'hostile' + Math.random().toString(16).slice(2);
      var timer = setTimeout(function () { resolve('no reply'); }, a.wait_ms || 10000);
      document.addEventListener('zolvi:reply', function heard(event) {
        var detail = String(event.detail);
        if (detail.indexOf(seq + ' ') !== 0) return;
        document.removeEventListener('zolvi:reply', heard);
        clearTimeout(timer);
        var rest = detail.slice(seq.length + 1);
        resolve(rest.charAt(0) === 'r' ? JSON.parse(rest.slice(1)) : rest);
      });
      var taken = !document.dispatchEvent(new CustomEvent('zolvi:call', { detail: seq + ' ' + text, cancelable: true }));
      if (!taken) {
        clearTimeout(timer);
        resolve('not taken');
      }
    });
  };

  // Puts a function where the host delivers events for handler `id`; each
  // event that reaches it is reported as {kind: "caught", id, record}.
  actions.catch_handler = function (a) {
    window['_' + a.id] = function (record) {
      window.standin_report({ kind: 'caught', id: a.id, record: record });
    };
    return true;
  };

  // A call with one text made here rather than sent by the test: `key` names
  // it in the arguments ("options.title" for a member of a member), `bytes`
  // its length in UTF-8 (as many whole `unit`s as fit; "x" unless given).
  actions.big_call = function (a) {
    var args = JSON.parse(JSON.stringify(a.args || {}));
    var names = a.key.split('.');
    var into = args;
    for (var i = 0; i < names.length - 1; i++) into = into[names[i]] = into[names[i]] || {};
    var unit = a.unit || 'x';
    var unit_bytes = new TextEncoder().encode(unit).length;
    into[names[names.length - 1]] = (a.before || '') + unit.repeat(Math.floor(a.bytes / unit_bytes));
    return window.__ZOLVI__.core.invoke_command(a.cmd, args);
  };

  actions.reload = function () {
    return window.standin_leaving(true, function () { location.reload(); });
  };

  actions.go = function (a) {
    return window.standin_leaving(true, function () { location.href = a.url; });
  };
})();
