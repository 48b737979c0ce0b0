// The page-side handle of a web view, named by label. Here every window holds
// exactly one web view, which bears the window's label; the handle offers the
// web-view plug-in's commands only (a window handle offers those too).

import { label_of } from './page_area.js';
import { invoke_command, own_labels } from './page_bridge.js';
import { add_command_methods, handle_commands } from './page_handle_commands.js';

export class page_webview {
  constructor(label) {
    this.label = label;
  }
}

add_command_methods(
  page_webview,
  handle_commands.filter(([, plugin]) => plugin === 'webview'),
  invoke_command,
);

// The handle of the web view this page runs in; nothing is sent.
export function current_page_webview() {
  return new page_webview(own_labels().webview);
}

// The labels of all web views of the application, in no set order.
export function get_all_webviews() {
  return invoke_command('plugin:webview|get_all_webviews', {});
}

// Asks the host for every label at each call; null when no web view has this one.
export async function find_page_webview(label) {
  const labels = await get_all_webviews();
  return labels.some((candidate) => candidate === label) ? new page_webview(label) : null;
}

// Builds a web view labelled `label` in the window `window` (a handle or a
// label). Resolves to its handle once the host has built it.
export async function create_webview(window, label, options = {}) {
  await invoke_command('plugin:webview|create_webview', {
    windowLabel: label_of(window),
    options: { ...options, label },
  });
  return new page_webview(label);
}
