// Storage actions of the stand-in's pages: something in each of the web
// engine's stores, so that its files exist on disk.
(function () {
  'use strict';
  var actions = window.standin_actions;

  function request_done(request) {
    return new Promise(function (resolve, reject) {
      request.onsuccess = function () { resolve(request.result); };
      request.onerror = function () { reject(String(request.error)); };
    });
  }

  // A lasting cookie, a local-storage item, an IndexedDB record and a
  // cached answer; resolves once each store has taken its part.
  actions.keep_data = function () {
    document.cookie = 'standin_session=kept; max-age=86400; path=/; secure';
    localStorage.setItem('standin', 'kept');
    var open = indexedDB.open('standin', 1);
    open.onupgradeneeded = function () { open.result.createObjectStore('records'); };
    var stored = request_done(open).then(function (db) {
      return new Promise(function (resolve, reject) {
        var transaction = db.transaction('records', 'readwrite');
        transaction.objectStore('records').put('kept', 'one');
        transaction.oncomplete = function () { db.close(); resolve(true); };
        transaction.onerror = function () { reject(String(transaction.error)); };
      });
    });
    var cached = caches.open('standin').then(function (cache) {
      return cache.put('/standin/kept', new Response('kept'));
    });
    return Promise.all([stored, cached]).then(function () {
      return { cookie: document.cookie.indexOf('standin_session=kept') >= 0 };
    });
  };
})();
