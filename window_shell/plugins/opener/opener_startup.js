// The opener plug-in's link-click script. A click that would open a link to
// another origin in a new window (target "_blank", or Ctrl or Shift held) goes
// to the system's default program for http, https, mailto and tel addresses
// instead of into the web view. Every other click is left to the web view.
(function () {
  'use strict';
  var bridge = window.__ZOLVI_BRIDGE__;
  var schemes = ['http:', 'https:', 'mailto:', 'tel:'];
  var html = 'http://www.w3.org/1999/xhtml';

  function nearest_link(event) {
    var path = typeof event.composedPath === 'function' ? event.composedPath() : [];
    for (var i = 0; i < path.length; i++) {
      var node = path[i];
      if (
        node
        && node.nodeType === 1
        && node.namespaceURI === html
        && (node.localName === 'a' || node.localName === 'area')
      ) {
        return node;
      }
    }
    return null;
  }

  // An opaque origin ("null", as mailto: and tel: have) is the same as no
  // other origin.
  function same_origin(a, b) {
    return a !== 'null' && a === b;
  }

  window.addEventListener('click', function (event) {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) {
      return;
    }
    var link = nearest_link(event);
    if (link === null || !link.hasAttribute('href')) {
      return;
    }
    var new_window = String(link.target).toLowerCase() === '_blank';
    if (!new_window && !event.ctrlKey && !event.shiftKey) {
      return;
    }
    var address;
    try {
      address = new URL(link.href, window.location.href);
    } catch (failure) {
      return;
    }
    if (same_origin(address.origin, window.location.origin) || schemes.indexOf(address.protocol) === -1) {
      return;
    }
    event.preventDefault();
    bridge.invoke_command('plugin:opener|open_url', { url: address.href }).catch(function (failure) {
      console.error(failure);
    });
  });
})();
