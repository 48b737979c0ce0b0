// What a browser gives a page, asked for the way a chat page asks: printing
// while a request is out, dropped files, media, a sibling host's cookies.
(function () {
  'use strict';
  var actions = window.standin_actions;

  // window.print() with a request of the page still loading (the stand-in
  // holds /standin/hold open until the test lets it go). The print events
  // heard are reported as {kind: "print-event", type}.
  var print_events_watched = false;
  actions.print_while_loading = function (a) {
    if (!print_events_watched) {
      print_events_watched = true;
      ['beforeprint', 'afterprint'].forEach(function (type) {
        window.addEventListener(type, function () { window.standin_report({ kind: 'print-event', type: type }); });
      });
    }
    var held = fetch('/standin/hold?name=' + encodeURIComponent(a.hold || 'print'), { cache: 'no-store' })
      .then(function (r) { return r.text(); })
      .then(function (text) { window.standin_report({ kind: 'held-answered', name: a.hold, text: text }); },
        function () {});
    void held;
    window.print();
    return { ready: document.readyState };
  };

  actions.print_again = function (a) {
    for (var i = 0; i < (a.times || 1); i++) window.print();
    return true;
  };

  // From now on the page takes Ctrl+P itself, as an editor page may.
  actions.take_print_key = function () {
    document.addEventListener('keydown', function (e) {
      if (!e.ctrlKey || (e.key !== 'p' && e.key !== 'P')) return;
      e.preventDefault();
      window.standin_report({ kind: 'print-key-taken' });
    });
    return true;
  };

  // The whole page takes drops; each drop is reported with its types, its
  // files and each file's text.
  actions.watch_drops = function () {
    document.addEventListener('dragover', function (e) { e.preventDefault(); });
    document.addEventListener('dragenter', function (e) { e.preventDefault(); });
    document.addEventListener('drop', function (e) {
      e.preventDefault();
      var data = e.dataTransfer;
      var files = Array.prototype.slice.call(data.files || []);
      var uri_list = data.getData('text/uri-list');
      Promise.all(files.map(function (file) {
        return file.text().then(function (text) {
          return { name: file.name, size: file.size, type: file.type, text: text };
        });
      })).then(function (read) {
        window.standin_report({ kind: 'drop', types: Array.prototype.slice.call(data.types), files: read,
          uri_list: uri_list });
      }, function (failure) {
        window.standin_report({ kind: 'drop', error: String(failure) });
      });
    });
    return true;
  };

  // A file input over the whole page, whose chosen files are reported with
  // their text as {kind: "file-input", files}; remove_file_input takes it away.
  var file_input = null;
  actions.add_file_input = function () {
    file_input = document.createElement('input');
    file_input.type = 'file';
    file_input.multiple = true;
    file_input.style.cssText = 'position:fixed;left:0;top:0;width:100vw;height:100vh;z-index:2147483647';
    file_input.addEventListener('change', function () {
      Promise.all(Array.prototype.map.call(file_input.files, function (file) {
        return file.text().then(function (text) { return { name: file.name, text: text }; });
      })).then(function (files) { window.standin_report({ kind: 'file-input', files: files }); });
    });
    document.body.appendChild(file_input);
    return true;
  };
  actions.remove_file_input = function () {
    if (file_input) file_input.remove();
    file_input = null;
    return true;
  };

  // Plays a file through a media element: what canPlayType says of its
  // type, and whether playing it moves currentTime on to 'ended'.
  actions.play_media = function (a) {
    var element = document.createElement(a.kind === 'audio' ? 'audio' : 'video');
    element.muted = true;
    element.preload = 'auto';
    var verdict = { can_play: element.canPlayType(a.type), events: [] };
    document.body.appendChild(element);
    return new Promise(function (resolve) {
      var timer = setTimeout(function () { finish('timeout'); }, a.timeout_ms || 30000);
      function finish(how) {
        clearTimeout(timer);
        verdict.how = how;
        verdict.current_time = element.currentTime;
        verdict.duration = element.duration;
        verdict.video_width = element.videoWidth || 0;
        verdict.error = element.error ? element.error.code + ' ' + (element.error.message || '') : null;
        element.pause();
        element.remove();
        resolve(verdict);
      }
      ['loadedmetadata', 'playing', 'timeupdate', 'ended', 'error'].forEach(function (type) {
        element.addEventListener(type, function () {
          if (verdict.events[verdict.events.length - 1] !== type) verdict.events.push(type);
          if (type === 'ended' || type === 'error') finish(type);
        });
      });
      element.src = a.url;
      var playing = element.play();
      if (playing && playing.catch) playing.catch(function (failure) { verdict.play_refused = String(failure); });
    });
  };

  // A credentialed fetch, as a page calls its API on a sibling host.
  actions.credentialed_fetch = function (a) {
    return fetch(a.url, { credentials: 'include', cache: 'no-store' }).then(function (response) {
      return response.text().then(function (text) { return { status: response.status, body: text }; });
    });
  };

  actions.document_cookie = function () { return document.cookie; };
})();
