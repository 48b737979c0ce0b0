// The shell's half of the transport. It runs in a script world of its own in
// the top frame, the only world in which the shell's message handler exists:
// the page shares the document with it, but none of its variables or
// built-ins, so no script of the page (nor of any frame) can read the key,
// replace what this script calls, or post to the handler. The page's half
// (transport.js) hands a call over as an event on the document; this script
// cancels the event to say it took the call, sends it with the key and this
// page load's token, and hands the reply back the same way. The host fills in
// the slots: the run's key and the handler's name.
(function (page_call_key, handler_name) {
  'use strict';
  var handler = window.webkit.messageHandlers[handler_name];
  var doc = document;
  // This world's built-ins are its own; taken now all the same, so the
  // script works where it shares a world with the page (the page-side tests).
  var apply = Reflect.apply;
  var make_event = CustomEvent;
  var dispatch = EventTarget.prototype.dispatchEvent;
  var post = handler.postMessage;

  // Drawn afresh for every page load: the host takes only the token that
  // opened the channel of the page it shows now.
  function draw_token() {
    var bytes = new Uint8Array(16);
    crypto.getRandomValues(bytes);
    var text = '';
    for (var i = 0; i < bytes.length; i++) {
      text += (bytes[i] < 16 ? '0' : '') + bytes[i].toString(16);
    }
    return text;
  }

  var prefix = page_call_key + draw_token();
  // A popup's web view shares its opener's handler: the host tells whose
  // page sent a message by asking each web view's world for its token.
  Object.defineProperty(window, '__shell_load_token__', {
    configurable: true,
    get: function () {
      return prefix.slice(page_call_key.length);
    },
  });
  // Opens this page's channel before any script of the page can call.
  apply(post, handler, [prefix]);

  function hand_back(seq, text) {
    apply(dispatch, doc, [new make_event('zolvi:reply', { detail: seq + ' ' + text })]);
  }

  doc.addEventListener('zolvi:call', function (event) {
    var detail = event.detail;
    if (typeof detail !== 'string') {
      return;
    }
    var space = detail.indexOf(' ');
    // A call has a text after its number; the bare prefix would be the
    // opening of a new page's channel.
    if (space < 1 || space === detail.length - 1) {
      return;
    }
    event.preventDefault();
    var seq = detail.slice(0, space);
    var text = detail.slice(space + 1);
    // A lone surrogate would end the text where the host reads it as UTF-8;
    // JSON.stringify escapes them, but a page may write its text by hand.
    if (typeof text.isWellFormed === 'function' && !text.isWellFormed()) {
      text = text.toWellFormed();
    }
    var sent;
    try {
      sent = apply(post, handler, [prefix + text]);
    } catch (failure) {
      hand_back(seq, 'f' + String(failure && failure.message !== undefined ? failure.message : failure));
      return;
    }
    sent.then(
      function (reply) {
        hand_back(seq, typeof reply === 'string' ? 'r' + reply : 'fthe host sent a reply that is not text');
      },
      function (failure) {
        hand_back(seq, 'f' + String(failure && failure.message !== undefined ? failure.message : failure));
      },
    );
  });

  // A page taken back from the back-forward cache is a new load for the host.
  window.addEventListener('pageshow', function (event) {
    if (event.persisted) {
      prefix = page_call_key + draw_token();
      apply(post, handler, [prefix]);
    }
  });
})(__ZOLVI_PAGE_CALL_KEY__, __ZOLVI_MESSAGE_HANDLER__);
