// The page's half of the transport: hands each call, as JSON text, to the
// shell's script in its own script world (transport_world.js) through an event
// on the document, and each reply back to the page-global callback it names.
// Nothing secret lives here: the page-call key and the message handler exist
// only in the shell's world, which no script of the page can reach, so a page
// that replaces any built-in before or after this script can only spoil its
// own calls.
(function () {
  'use strict';
  var bridge = window.__ZOLVI_BRIDGE__;
  var win = window;
  var doc = document;
  var to_text = String;
  var get = Reflect.get;
  var stringify = JSON.stringify;
  var parse = JSON.parse;
  var make_event = CustomEvent;
  var dispatch = EventTarget.prototype.dispatchEvent;
  var listen = EventTarget.prototype.addEventListener;
  var call_of = Function.prototype.call;
  var set_interval = window.setInterval;
  var clear_interval = window.clearInterval;
  var call_event = 'zolvi:call';
  var reply_event = 'zolvi:reply';
  // How often calls made before the shell's world listens look for it again.
  var poll_ms = 50;

  var sent = Object.create(null);
  var next = 0;
  var waiting = [];
  var poll = null;

  function apply(fn, self, a, b) {
    return call_of.call(fn, self, a, b);
  }

  function answer(id, body) {
    var callback = get(win, '_' + id);
    if (typeof callback === 'function') {
      callback(body);
    } else {
      console.warn(
        '[zolvi] dropped an answer: no reply callback _' + id + ' (the page was reloaded, or the call was answered)',
      );
    }
  }

  function fail(request, text) {
    console.warn('[zolvi] the call ' + request.cmd + ' did not reach the host: ' + text);
    answer(request.error, text);
  }

  // True when the shell's world took the call: its listener cancels the event.
  function hand_over(seq, text) {
    var event = new make_event(call_event, { detail: seq + ' ' + text, cancelable: true });
    return !apply(dispatch, doc, event);
  }

  function send_waiting() {
    while (waiting.length > 0) {
      var first = waiting[0];
      if (!hand_over(first.seq, first.text)) {
        return;
      }
      waiting.shift();
    }
    clear_interval(poll);
    poll = null;
  }

  apply(listen, doc, reply_event, function (event) {
    var detail = event.detail;
    if (typeof detail !== 'string') {
      return;
    }
    var space = detail.indexOf(' ');
    var seq = detail.slice(0, space);
    var request = sent[seq];
    if (request === undefined) {
      return;
    }
    delete sent[seq];
    if (detail.charAt(space + 1) === 'f') {
      fail(request, detail.slice(space + 2));
      return;
    }
    var reply;
    try {
      reply = parse(detail.slice(space + 2));
    } catch (_not_json) {
      reply = null;
    }
    if (reply === null || typeof reply !== 'object' || typeof reply.ok !== 'boolean') {
      fail(request, 'the host sent a reply without "ok"');
      return;
    }
    answer(reply.ok ? request.callback : request.error, reply.body);
  });

  function transport(request) {
    var text;
    try {
      text = stringify({
        cmd: request.cmd,
        callback: request.callback,
        error: request.error,
        payload: request.payload,
        raw: request.raw,
        headers: request.headers,
      });
    } catch (failure) {
      fail(request, failure && failure.message !== undefined ? String(failure.message) : String(failure));
      return;
    }
    var seq = to_text(++next);
    sent[seq] = request;
    if (waiting.length === 0 && hand_over(seq, text)) {
      return;
    }
    waiting.push({ seq: seq, text: text });
    if (poll === null) {
      poll = set_interval(send_waiting, poll_ms);
    }
  }

  Object.defineProperty(bridge, 'transport', { value: transport, enumerable: true });
})();
