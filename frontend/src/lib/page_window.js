// The page-side handle of a window (with its one web view), named by label.
// A handle keeps nothing of the host's: it is only a label, plus the local
// listeners of its two creation events.

import { label_of } from './page_area.js';
import { invoke_command, own_labels } from './page_bridge.js';
import { listen_event, once_event } from './page_event.js';
import { add_command_methods, handle_commands } from './page_handle_commands.js';

// Raised on a handle, in the page only, when its window was or was not built.
export const window_created_event = 'zolvi://created';
export const window_error_event = 'zolvi://error';

const creation_events = [window_created_event, window_error_event];

export class page_window {
  constructor(label, options = {}) {
    this.label = label;
    this.listeners = Object.create(null);
    this.outcome_raised = false;
    if (options.skip === true) {
      return;
    }
    // skip belongs to the handle; the window-options reader would refuse it.
    const { skip: _skip, parent, ...window_options } = options;
    const sent = {
      ...window_options,
      label,
      parent: label_of(parent),
    };
    // Sent before the handle is returned; the answer comes in a later turn, so
    // handlers registered right after creation are always in place.
    invoke_command('plugin:webview|create_webview_window', { options: sent }).then(
      () => this.raise_locally(window_created_event, undefined),
      (failure) => this.raise_locally(window_error_event, failure),
    );
  }

  raise_locally(event, payload) {
    if (this.outcome_raised) {
      return;
    }
    this.outcome_raised = true;
    const record = { event, id: -1, payload };
    for (const handler of [...(this.listeners[event] || [])]) {
      try {
        handler(record);
      } catch (failure) {
        console.error(failure);
      }
    }
  }
}

// One method per command of the window and web-view plug-ins, named after it
// (see page_handle_commands.js for what each sends).
add_command_methods(page_window, handle_commands, invoke_command);

export function create_page_window(label, options = {}) {
  return new page_window(label, options);
}

// The handle of the window this page runs in; nothing is sent.
export function current_page_window() {
  return new page_window(own_labels().window, { skip: true });
}

// The labels of all windows of the application, in no set order.
export function get_all_windows() {
  return invoke_command('plugin:window|get_all_windows', {});
}

// Asks the host for every label at each call; null when no window has this one.
export async function find_page_window(label) {
  const labels = await get_all_windows();
  return labels.some((candidate) => candidate === label) ? new page_window(label, { skip: true }) : null;
}

export function close_page_window(handle) {
  return invoke_command('plugin:window|close', { label: handle.label });
}

// Resolves to a function that stops watching. The two creation events stay in
// the page; every other event is heard through the host, aimed at this window.
export function watch_page_window_event(handle, event, handler, { once = false } = {}) {
  if (creation_events.includes(event)) {
    const list = handle.listeners[event] || (handle.listeners[event] = []);
    list.push(handler);
    return Promise.resolve(() => {
      const at = list.indexOf(handler);
      if (at !== -1) {
        list.splice(at, 1);
      }
    });
  }
  const target = { kind: 'WebviewWindow', label: handle.label };
  return once ? once_event(event, handler, target) : listen_event(event, handler, target);
}
