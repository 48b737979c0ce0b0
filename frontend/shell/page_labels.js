// The labels of the window and the web view this page runs in. The host fills
// in both slots.
(function (window_label, webview_label) {
  'use strict';
  Object.defineProperty(window.__ZOLVI_BRIDGE__, 'page_labels', {
    value: Object.freeze({ window: window_label, webview: webview_label }),
    enumerable: true,
  });
})(__ZOLVI_WINDOW_LABEL__, __ZOLVI_WEBVIEW_LABEL__);
