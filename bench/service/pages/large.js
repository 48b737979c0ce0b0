// A large page of the service: a console that a script fills and keeps
// feeding, a long list with many images under it. Once it has loaded, it
// scrolls itself to the end one screen per frame and reports what that took:
//   {kind: "large", token, first_frame_ms, scroll_ms, frames, longest_frame_ms, ...}
// to the stand-in's /control/report. first_frame_ms runs from the start of the
// navigation to the first frame painted after the load event (every image in).
(function () {
  'use strict';

  var query = new URLSearchParams(location.search);
  var token = query.get('token') || '';

  // A fixed sequence, so every run builds the same console.
  var seed = 20;
  function next() {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    return seed / 2147483648;
  }
  var words = ['conversation', 'customer', 'agent', 'queue', 'message', 'session', 'ticket', 'reply', 'transfer',
               'timeout', 'channel', 'widget', 'visitor', 'rating', 'tag', 'note'];
  var levels = ['info', 'debug', 'warn', 'error'];

  function entry(i) {
    var text = [];
    for (var w = 0, n = 6 + Math.floor(next() * 14); w < n; ++w) text.push(words[Math.floor(next() * words.length)]);
    return { id: i, at: 1765900000000 + i * 731, level: levels[Math.floor(next() * 4)], text: text.join(' '),
             fields: { visitor: Math.floor(next() * 1e6), queue: Math.floor(next() * 40), ok: next() > 0.2 } };
  }

  function line(record) {
    var row = document.createElement('div');
    row.className = 'line ' + record.level;
    var at = document.createElement('span');
    at.className = 'at';
    at.textContent = new Date(record.at).toISOString().slice(11, 23);
    var level = document.createElement('span');
    level.className = 'level';
    level.textContent = record.level.toUpperCase();
    var text = document.createElement('span');
    text.textContent = record.text + ' ' + JSON.stringify(record.fields);
    row.append(at, level, text);
    return row;
  }

  // The console: records made, sent through JSON as a service's answer would
  // come, filtered, sorted and drawn; more keep arriving while it scrolls.
  var records = [];
  for (var i = 0; i < 3000; ++i) records.push(entry(i));
  var answer = JSON.parse(JSON.stringify({ records: records }));
  var shown = answer.records.filter(function (r) { return r.level !== 'debug'; })
    .sort(function (a, b) { return a.fields.queue - b.fields.queue || a.at - b.at; });
  var console_box = document.getElementById('console');
  var fragment = document.createDocumentFragment();
  shown.forEach(function (r) { fragment.append(line(r)); });
  console_box.append(fragment);
  var fed = 3000;
  var feeder = setInterval(function () {
    for (var k = 0; k < 20; ++k) console_box.append(line(entry(fed++)));
    console_box.scrollTop = console_box.scrollHeight;
  }, 50);

  function report(record) {
    record.kind = 'large';
    record.page = 'large';
    record.token = token;
    return fetch('/control/report', { method: 'POST', headers: { 'Content-Type': 'application/json' },
                                      body: JSON.stringify(record) });
  }

  function scroll_to_end(first_frame_ms) {
    var started = performance.now(), last = started, longest = 0, frames = 0;
    var root = document.scrollingElement;
    function step(now) {
      longest = Math.max(longest, now - last);
      last = now;
      if (root.scrollTop + innerHeight >= root.scrollHeight - 1) {
        clearInterval(feeder);
        report({ first_frame_ms: first_frame_ms, scroll_ms: now - started, frames: frames, longest_frame_ms: longest,
                 width: innerWidth, height: innerHeight, page_height: root.scrollHeight,
                 rows: document.querySelectorAll('#list li').length, images: document.images.length,
                 console_lines: console_box.childElementCount });
        return;
      }
      ++frames;
      root.scrollTop += innerHeight;
      requestAnimationFrame(step);
    }
    requestAnimationFrame(step);
  }

  window.addEventListener('load', function () {
    requestAnimationFrame(function () {
      requestAnimationFrame(function () { scroll_to_end(performance.now()); });
    });
  });
})();
