// What page code uses of the bridge that the shell put into the page. The
// welcome page's bundle and the shell's page API both go through here.

const not_in_shell = 'the page bridge is missing: this page is not running in the shell';

export function page_bridge() {
  return window.__ZOLVI_BRIDGE__;
}

// True only in pages of the shell.
export function in_shell_marker() {
  return window.__ZOLVI_SHELL__ === true;
}

// {window, webview}: the labels of the window and web view this page runs in.
export function page_labels() {
  const bridge = page_bridge();
  return bridge ? bridge.page_labels : undefined;
}

// The labels, for the handles of the page's own window and web view; outside
// the shell there are none to name.
export function own_labels() {
  const labels = page_labels();
  if (!labels) {
    throw new Error(not_in_shell);
  }
  return labels;
}

// The page API object, present only when the shell was built with it.
export function page_api() {
  return window.__ZOLVI__;
}

export function invoke_command(cmd, args = {}, options = undefined) {
  const bridge = page_bridge();
  if (!bridge || typeof bridge.invoke_command !== 'function') {
    return Promise.reject(new Error(not_in_shell));
  }
  return bridge.invoke_command(cmd, args, options);
}

export function register_reply_callback(callback, once = false) {
  const bridge = page_bridge();
  if (!bridge || typeof bridge.register_reply_callback !== 'function') {
    throw new Error(not_in_shell);
  }
  return bridge.register_reply_callback(callback, once);
}

// The address on the shell's own origin under which `protocol` serves a local
// path or an asset name; the form (own scheme or http(s) host) is the host's.
export function convert_file_src(file_path, protocol = 'zolvi') {
  const bridge = page_bridge();
  if (!bridge || typeof bridge.convert_file_src !== 'function') {
    throw new Error(not_in_shell);
  }
  return bridge.convert_file_src(file_path, protocol);
}

// The value a plug-in's start-up script put into the bridge's plug-in value
// table, or undefined when that plug-in put none there.
export function plugin_value(plugin, name) {
  const bridge = page_bridge();
  const values = bridge && bridge.plugin_values ? bridge.plugin_values[plugin] : undefined;
  return values ? values[name] : undefined;
}
