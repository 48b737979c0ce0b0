// Builds the page API object (window.__ZOLVI__) from this library, by area.
// The plug-in page scripts add their namespaces to it later, so the object
// itself stays extensible; each area is frozen.

import { app_area } from './page_app.js';
import { convert_file_src, invoke_command, register_reply_callback } from './page_bridge.js';
import { logical_position, logical_size, physical_position, physical_size } from './page_dpi.js';
import { emit_event, emit_event_to, listen_event, once_event, unlisten_event } from './page_event.js';
import { image_area } from './page_image.js';
import { menu_area } from './page_menu.js';
import { path_area } from './page_path.js';
import { resources_area } from './page_resources.js';
import { tray_area } from './page_tray.js';
import {
  create_webview,
  current_page_webview,
  find_page_webview,
  get_all_webviews,
  page_webview,
} from './page_webview.js';
import {
  close_page_window,
  create_page_window,
  current_page_window,
  find_page_window,
  get_all_windows,
  page_window,
  watch_page_window_event,
  window_created_event,
  window_error_event,
} from './page_window.js';

export function page_api_areas() {
  return {
    app: app_area,
    core: Object.freeze({ invoke_command, register_reply_callback, convert_file_src, ...resources_area }),
    dpi: Object.freeze({ logical_size, physical_size, logical_position, physical_position }),
    event: Object.freeze({ listen_event, once_event, unlisten_event, emit_event, emit_event_to }),
    image: image_area,
    menu: menu_area,
    path: path_area,
    tray: tray_area,
    webview: Object.freeze({ page_webview, create_webview, current_page_webview, find_page_webview, get_all_webviews }),
    // A window and its one web view, as one handle.
    webview_window: Object.freeze({
      page_window,
      create_webview_window: create_page_window,
      current_webview_window: current_page_window,
      find_webview_window: find_page_window,
    }),
    window: Object.freeze({
      page_window,
      create_page_window,
      current_page_window,
      find_page_window,
      close_page_window,
      get_all_windows,
      watch_page_window_event,
      window_created_event,
      window_error_event,
    }),
  };
}

export function install_page_api(win) {
  Object.defineProperty(win, '__ZOLVI__', { value: page_api_areas() });
}
