// Page-API actions of the stand-in's pages: the page's own window handle and
// the path and app areas, called the way a page of the service would call
// them. Answers that are size or position values come back as plain
// {width, height} or {x, y}, with the class they arrived as.
(function () {
  'use strict';
  var actions = window.standin_actions;

  function api() {
    return window.__ZOLVI__;
  }

  function plain(value) {
    if (value && typeof value === 'object' && !Array.isArray(value)) {
      var kind = value.constructor && value.constructor.name;
      if ('width' in value && 'height' in value) return { kind: kind, width: value.width, height: value.height };
      if ('x' in value && 'y' in value && Object.keys(value).length <= 2) return { kind: kind, x: value.x, y: value.y };
    }
    return value === undefined ? null : value;
  }

  // The handle of the page's own window, or of `label` (made without asking
  // the host, so it may name a window that does not exist).
  function handle(a) {
    var area = api().window;
    return a.label === undefined ? area.current_page_window() : new area.page_window(a.label, { skip: true });
  }

  // {method, args, label?, size?: {kind: "logical"|"physical", width, height}}:
  // a method of the window handle; `size` is passed as a size value.
  actions.window_call = function (a) {
    var h = handle(a);
    var args = (a.args || []).slice();
    if (a.size) {
      var dpi = api().dpi;
      var made = a.size.kind === 'physical' ? dpi.physical_size : dpi.logical_size;
      args.unshift(new made(a.size.width, a.size.height));
    }
    if (typeof h[a.method] !== 'function') throw 'the window handle has no method ' + a.method;
    return Promise.resolve(h[a.method].apply(h, args)).then(plain);
  };

  actions.own_label = function () {
    return handle({}).label;
  };

  // {area, method, args}: an operation of an area of the page API (path, app, ...).
  actions.area_call = function (a) {
    var area = api()[a.area];
    if (!area || typeof area[a.method] !== 'function') throw 'the page API has no ' + a.area + '.' + a.method;
    return Promise.resolve(area[a.method].apply(area, a.args || [])).then(plain);
  };

  // What the page's own layout sees of its view: a zoom shows in the CSS
  // size of the view.
  actions.viewport = function () {
    return { width: window.innerWidth, height: window.innerHeight, ratio: window.devicePixelRatio };
  };
})();
