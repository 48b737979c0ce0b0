// Hands the files of a drop to the page, in a script world of the shell's
// own: WebKit keeps the files of a drop from pages, so the shell takes a
// drop of files itself and gives the page the drop event a browser gives.
//
// The files come in through a file input of this world, which the shell
// answers with the dropped files at once (its accept type is this drop's
// token): so they are real files of the disk, read when the page reads them.
// Called with the point in CSS pixels, whether the page took the drag (it
// cancelled dragover), and the token.
(function (x, y, accepted, token) {
  'use strict';
  var target = document.elementFromPoint(x, y) || document.body || document.documentElement;
  if (!target) return;
  var file_input = target instanceof HTMLInputElement && target.type === 'file' && !target.disabled;
  // A page that did not take the drag gets no drop, as in a browser; a file
  // input takes files by itself.
  if (!accepted && !file_input) return;
  var input = document.createElement('input');
  input.type = 'file';
  input.multiple = true;
  input.accept = token;
  input.addEventListener('change', function () {
    var data = new DataTransfer();
    for (var i = 0; i < input.files.length; i++) data.items.add(input.files[i]);
    var drop = new DragEvent('drop', {
      bubbles: true, cancelable: true, composed: true, view: window,
      clientX: x, clientY: y, dataTransfer: data,
    });
    var cancelled = !target.dispatchEvent(drop);
    if (cancelled || !file_input) return;
    target.files = data.files;
    target.dispatchEvent(new Event('input', { bubbles: true, composed: true }));
    target.dispatchEvent(new Event('change', { bubbles: true }));
  }, { once: true });
  input.click();
})
