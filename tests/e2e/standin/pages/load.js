// Load actions of the stand-in's pages: many commands in bursts, each call
// watched on its own, and a block of memory that marks the page's web process.
(function () {
  'use strict';
  var actions = window.standin_actions;

  // Each kind has one right answer, so an answer handed to the wrong call
  // shows up as a second answer value of its kind.
  var kinds = [
    { name: 'key', cmd: 'get_tauri_key', payload: function () { return {}; } },
    { name: 'windows', cmd: 'plugin:window|get_all_windows', payload: function () { return {}; } },
    { name: 'emit', cmd: 'plugin:event|emit', payload: function (i) { return { event: 'load-burst', payload: i }; } },
    { name: 'refused', cmd: 'plugin:load|nothing', payload: function (i) { return { i: i }; } },
  ];

  // COUNT calls, SIZE at a time: the next burst leaves once every call of the
  // one before has its answer, or after WAIT_MS at the latest. The reply
  // callbacks stay in place until GRACE_MS after the last answer, so a second
  // answer to any call is counted too.
  actions.burst = function (a) {
    var bridge = window.__ZOLVI_BRIDGE__;
    var count = a.count || 1000;
    var size = a.size || 250;
    var wait_ms = a.wait_ms || 60000;
    var grace_ms = a.grace_ms || 500;
    var calls = [];
    var started = performance.now();
    return new Promise(function (resolve) {
      var sent = 0;
      var open = 0;
      var timer = null;

      function finish() {
        setTimeout(function () {
          var summary = { sent: sent, answered_once: 0, unanswered: 0, answered_twice: 0, kinds: {} };
          calls.forEach(function (call) {
            delete window['_' + call.ids[0]];
            delete window['_' + call.ids[1]];
            if (call.answers === 0) summary.unanswered++;
            else if (call.answers === 1) summary.answered_once++;
            else summary.answered_twice++;
            if (call.answers === 0) return;
            var by_kind = summary.kinds[call.kind] || (summary.kinds[call.kind] = {});
            var value = JSON.stringify({ ok: call.ok, body: call.body === undefined ? null : call.body });
            by_kind[value] = (by_kind[value] || 0) + 1;
          });
          summary.ms = performance.now() - started;
          resolve(summary);
        }, grace_ms);
      }

      function answered(call, ok) {
        return function (body) {
          call.answers++;
          if (call.answers !== 1) return;
          call.ok = ok;
          call.body = body;
          if (--open === 0) next_burst();
        };
      }

      function next_burst() {
        if (timer !== null) clearTimeout(timer);
        if (sent >= count) {
          finish();
          return;
        }
        var end = Math.min(sent + size, count);
        open = end - sent;
        // A burst that never completes must not hold the action for ever.
        timer = setTimeout(function () { open = -1; finish(); }, wait_ms);
        for (; sent < end; sent++) {
          var kind = kinds[sent % kinds.length];
          var call = { kind: kind.name, answers: 0 };
          calls.push(call);
          call.ids = [bridge.register_reply_callback(answered(call, true), false),
            bridge.register_reply_callback(answered(call, false), false)];
          bridge.transport({ cmd: kind.cmd, callback: call.ids[0], error: call.ids[1], payload: kind.payload(sent),
            raw: false, headers: {} });
        }
      }

      next_burst();
    });
  };

  // Fills MIB mebibytes and keeps them, so that the test can tell this page's
  // web process from the others by its resident memory.
  var held = [];
  actions.hold_memory = function (a) {
    var block = new Uint8Array((a.mib || 64) * 1024 * 1024);
    for (var i = 0; i < block.length; i += 4096) block[i] = 1 + (i & 127);
    held.push(block);
    return block.length;
  };
})();
