// A dialog flood of the stand-in's pages: many message boxes asked for at
// once, and the answers that come back without the user.
(function () {
  'use strict';
  var actions = window.standin_actions;

  // COUNT message boxes at once; resolves with the answers that arrived
  // within WAIT_MS (the boxes still waiting for the user give none), counted
  // by what they say.
  actions.dialog_flood = function (a) {
    var count = a.count || 300;
    var wait_ms = a.wait_ms || 5000;
    var dialog = window.__ZOLVI__.dialog;
    var answers = {};
    var answered = 0;
    return new Promise(function (resolve) {
      var timer = setTimeout(done, wait_ms);
      function done() {
        clearTimeout(timer);
        resolve({ answered: answered, answers: answers });
      }
      function note(what) {
        answers[what] = (answers[what] || 0) + 1;
        if (++answered === (a.expect || count)) done();
      }
      for (var i = 0; i < count; i++) {
        dialog.message('flood ' + i, 'flood').then(function (value) { note('ok ' + JSON.stringify(value)); },
          function (failure) { note(String(failure)); });
      }
    });
  };
})();
