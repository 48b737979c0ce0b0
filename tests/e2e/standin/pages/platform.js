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

  // What pages had before and keep: a WebSocket through the proxy, prompt(),
  // the clipboard and fullscreen.
  actions.websocket_echo = function (a) {
    return new Promise(function (resolve) {
      var socket = new WebSocket('wss://' + location.host + '/standin/echo');
      var timer = setTimeout(function () { resolve({ error: 'no echo' }); }, a.timeout_ms || 20000);
      socket.onopen = function () { socket.send(a.message); };
      socket.onmessage = function (e) {
        clearTimeout(timer);
        socket.close();
        resolve({ echo: e.data, protocol: socket.protocol });
      };
      socket.onerror = function () { clearTimeout(timer); resolve({ error: 'failed' }); };
    });
  };

  // prompt() blocks the page, so it is asked after this action has answered;
  // its answer is reported as {kind: "prompt", value}.
  actions.ask_prompt = function (a) {
    setTimeout(function () {
      var value = window.prompt(a.question, a.default_value);
      window.standin_report({ kind: 'prompt', value: value });
    }, 0);
    return true;
  };

  // A text area over the page holding `text`, selected, with the focus; a
  // paste into it is reported as {kind: "pasted", text} (the event's data)
  // and {kind: "pasted-value", value} (what the area holds after it).
  actions.text_area = function (a) {
    var old = document.getElementById('standin-text');
    if (old) old.remove();
    var area = document.createElement('textarea');
    area.id = 'standin-text';
    area.style.cssText = 'position:fixed;left:10px;top:10px;width:400px;height:200px;z-index:2147483647';
    area.value = a.text || '';
    area.addEventListener('paste', function (e) {
      window.standin_report({ kind: 'pasted', text: e.clipboardData.getData('text/plain') });
      setTimeout(function () { window.standin_report({ kind: 'pasted-value', value: area.value }); }, 0);
    });
    document.body.appendChild(area);
    area.focus();
    area.select();
    return document.activeElement === area;
  };

  // A button over the page that asks for fullscreen when clicked (a user's
  // gesture, as the platform requires); each change is reported as
  // {kind: "fullscreen", on}.
  var fullscreen_watched = false;
  actions.arm_fullscreen = function () {
    if (!fullscreen_watched) {
      fullscreen_watched = true;
      document.addEventListener('fullscreenchange', function () {
        window.standin_report({ kind: 'fullscreen', on: document.fullscreenElement !== null });
      });
    }
    var button = document.createElement('button');
    button.style.cssText = 'position:fixed;left:0;top:0;width:300px;height:200px;z-index:2147483647';
    button.addEventListener('click', function () {
      button.remove();
      document.documentElement.requestFullscreen().catch(function (failure) {
        window.standin_report({ kind: 'fullscreen', error: String(failure) });
      });
    });
    document.body.appendChild(button);
    return { x: 150, y: 100 };
  };
  actions.exit_fullscreen = function () {
    return document.exitFullscreen().then(function () { return true; });
  };
})();
