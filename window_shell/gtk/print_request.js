// The page's window.print(), handed to the shell. WebKit puts off a print
// that a page asks for while any request of the page is still loading, and
// then never shows it; a chat page always has a request out. The shell opens
// the print dialog itself, whenever the page asks. Called with the name of
// the shell's print handler.
(function (handler_name) {
  'use strict';
  var handlers = window.webkit && window.webkit.messageHandlers;
  var handler = handlers && handlers[handler_name];
  if (!handler) return;
  var print = Function.prototype.bind.call(handler.postMessage, handler, null);
  Object.defineProperty(print, 'name', { value: 'print' });
  Object.defineProperty(window, 'print', { value: print, writable: true, enumerable: true, configurable: true });
})
