// Builds the page API object (window.__ZOLVI__) from this library, by area.
// The plug-in page scripts add their namespaces to it later, so the object
// itself stays extensible; each area is frozen.

import { invoke_command, register_reply_callback } from './page_bridge.js';
import { logical_position, logical_size, physical_position, physical_size } from './page_dpi.js';
import { emit_event, emit_event_to, listen_event, once_event, unlisten_event } from './page_event.js';
import {
  close_page_window,
  create_page_window,
  find_page_window,
  page_window,
  watch_page_window_event,
  window_created_event,
  window_error_event,
} from './page_window.js';

export function install_page_api(win) {
  const api = {
    core: Object.freeze({ invoke_command, register_reply_callback }),
    dpi: Object.freeze({ logical_size, physical_size, logical_position, physical_position }),
    event: Object.freeze({ listen_event, once_event, unlisten_event, emit_event, emit_event_to }),
    window: Object.freeze({
      page_window,
      create_page_window,
      find_page_window,
      close_page_window,
      watch_page_window_event,
      window_created_event,
      window_error_event,
    }),
  };
  Object.defineProperty(win, '__ZOLVI__', { value: api });
}
