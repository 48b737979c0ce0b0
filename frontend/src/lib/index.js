// The page-side library: everything a page of the shell needs to talk to it.
export {
  convert_file_src,
  in_shell_marker,
  invoke_command,
  page_api,
  page_bridge,
  page_labels,
  plugin_value,
  register_reply_callback,
} from './page_bridge.js';
export {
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
export {
  create_webview,
  current_page_webview,
  find_page_webview,
  get_all_webviews,
  page_webview,
} from './page_webview.js';
export { logical_position, logical_size, physical_position, physical_size } from './page_dpi.js';
export { emit_event, emit_event_to, listen_event, once_event, unlisten_event } from './page_event.js';
export { open_with_opener } from './page_opener.js';
// The areas whose operations each send one command, as frozen objects of
// functions named after the commands (image.new, menu.set_text, path.join, ...).
export { app_area } from './page_app.js';
export { image_area } from './page_image.js';
export { menu_area } from './page_menu.js';
export { path_area } from './page_path.js';
export { resources_area } from './page_resources.js';
export { tray_area } from './page_tray.js';
