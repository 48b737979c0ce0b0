// The page-side library: everything a page of the shell needs to talk to it.
export { in_shell_marker, invoke_command, page_api, page_bridge, page_labels, register_reply_callback } from './page_bridge.js';
export {
  close_page_window,
  create_page_window,
  find_page_window,
  page_window,
  watch_page_window_event,
  window_created_event,
  window_error_event,
} from './page_window.js';
export { emit_event, emit_event_to, listen_event, once_event, unlisten_event } from './page_event.js';
export { open_with_opener } from './page_opener.js';
