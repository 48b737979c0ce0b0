// Carries the page's calls to the host over the web view's message handler
// "zolvi" and hands each reply to the page-global callback it names. The
// page-call key lives only in this closure. The host fills in the slot.
(function (page_call_key) {
  'use strict';
  var bridge = window.__ZOLVI_BRIDGE__;
  // Taken now, before any page script runs, so a page cannot put its own
  // function in the handler's place and read the key from the calls.
  var handlers = window.webkit && window.webkit.messageHandlers;
  var handler = handlers && handlers.zolvi;
  var post = handler && typeof handler.postMessage === 'function' ? handler.postMessage.bind(handler) : null;

  function answer(id, body) {
    var callback = window['_' + id];
    if (typeof callback === 'function') {
      callback(body);
    } else {
      console.warn('[zolvi] dropped an answer: no reply callback _' + id + ' (the page was reloaded, or the call was answered)');
    }
  }

  function fail(request, failure) {
    var text = failure && failure.message !== undefined ? String(failure.message) : String(failure);
    console.warn('[zolvi] the call ' + request.cmd + ' did not reach the host: ' + text);
    answer(request.error, text);
  }

  function transport(request) {
    var message = {
      cmd: request.cmd,
      callback: request.callback,
      error: request.error,
      payload: request.payload,
      raw: request.raw,
      headers: request.headers,
      key: page_call_key
    };
    var sent;
    try {
      if (post === null) {
        throw new Error('the message handler "zolvi" is not installed');
      }
      // As JSON text: the web view carries one text much faster than an
      // object, and the host answers a text call with a text.
      sent = post(JSON.stringify(message));
    } catch (failure) {
      fail(request, failure);
      return;
    }
    Promise.resolve(sent).then(function (reply) {
      if (typeof reply === 'string') {
        try {
          reply = JSON.parse(reply);
        } catch (_not_json) {
          reply = null;
        }
      }
      if (reply === null || typeof reply !== 'object' || typeof reply.ok !== 'boolean') {
        fail(request, new Error('the host sent a reply without "ok"'));
        return;
      }
      answer(reply.ok ? request.callback : request.error, reply.body);
    }, function (failure) {
      fail(request, failure);
    });
  }

  Object.defineProperty(bridge, 'transport', { value: transport, enumerable: true });
})(__ZOLVI_PAGE_CALL_KEY__);
