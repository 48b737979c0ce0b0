// Every command of the window plug-in and of the web-view plug-in, as a method
// of a window handle (and the web-view commands also of a web-view handle),
// named after the command. One row per command:
//   [command, plug-in, arguments, answer]
// arguments, besides the handle's `label`:
//   'none'       {label}
//   'value'      {label, value}: the method's one argument (a size or position
//                as a dpi value, which the bridge sends as {Logical|Physical: ...})
//   'point'      {label, x, y}: the method's two arguments, physical pixels
//   'options'    {options}: the window options with `label` set to the
//                handle's and `parent` as a label, as create_page_window sends
//   'in_window'  {windowLabel, options}: a web view to build in the handle's
//                window; `options` carries the new web view's own label
// answer: how the host's answer is read; the host answers sizes and positions
// as plain {width, height} / {x, y} in physical pixels:
//   'size' a physical_size, 'position' a physical_position, 'monitor' a
//   monitor record with physical values (or null), 'monitors' a list of them;
//   none: the answer as it is.

import { command_key, label_of } from './page_area.js';
import { physical_position, physical_size } from './page_dpi.js';

export const handle_commands = Object.freeze(
  [
    ['available_monitors', 'window', 'none', 'monitors'],
    ['center', 'window', 'none'],
    ['close', 'window', 'none'],
    ['create', 'window', 'options'],
    ['current_monitor', 'window', 'none', 'monitor'],
    ['cursor_position', 'window', 'none', 'position'],
    ['destroy', 'window', 'none'],
    ['get_all_windows', 'window', 'none'],
    ['hide', 'window', 'none'],
    ['inner_position', 'window', 'none', 'position'],
    ['inner_size', 'window', 'none', 'size'],
    ['internal_toggle_maximize', 'window', 'none'],
    ['is_closable', 'window', 'none'],
    ['is_decorated', 'window', 'none'],
    ['is_enabled', 'window', 'none'],
    ['is_focused', 'window', 'none'],
    ['is_fullscreen', 'window', 'none'],
    ['is_maximizable', 'window', 'none'],
    ['is_maximized', 'window', 'none'],
    ['is_minimizable', 'window', 'none'],
    ['is_minimized', 'window', 'none'],
    ['is_resizable', 'window', 'none'],
    ['is_visible', 'window', 'none'],
    ['maximize', 'window', 'none'],
    ['minimize', 'window', 'none'],
    ['monitor_from_point', 'window', 'point', 'monitor'],
    ['outer_position', 'window', 'none', 'position'],
    ['outer_size', 'window', 'none', 'size'],
    ['primary_monitor', 'window', 'none', 'monitor'],
    ['request_user_attention', 'window', 'value'],
    ['scale_factor', 'window', 'none'],
    ['set_always_on_bottom', 'window', 'value'],
    ['set_always_on_top', 'window', 'value'],
    ['set_background_color', 'window', 'value'],
    ['set_badge_count', 'window', 'value'],
    ['set_badge_label', 'window', 'value'],
    ['set_closable', 'window', 'value'],
    ['set_content_protected', 'window', 'value'],
    ['set_cursor_grab', 'window', 'value'],
    ['set_cursor_icon', 'window', 'value'],
    ['set_cursor_position', 'window', 'value'],
    ['set_cursor_visible', 'window', 'value'],
    ['set_decorations', 'window', 'value'],
    ['set_effects', 'window', 'value'],
    ['set_enabled', 'window', 'value'],
    ['set_focus', 'window', 'none'],
    ['set_fullscreen', 'window', 'value'],
    ['set_icon', 'window', 'value'],
    ['set_ignore_cursor_events', 'window', 'value'],
    ['set_max_size', 'window', 'value'],
    ['set_maximizable', 'window', 'value'],
    ['set_min_size', 'window', 'value'],
    ['set_minimizable', 'window', 'value'],
    ['set_overlay_icon', 'window', 'value'],
    ['set_position', 'window', 'value'],
    ['set_progress_bar', 'window', 'value'],
    ['set_resizable', 'window', 'value'],
    ['set_shadow', 'window', 'value'],
    ['set_size', 'window', 'value'],
    ['set_size_constraints', 'window', 'value'],
    ['set_skip_taskbar', 'window', 'value'],
    ['set_theme', 'window', 'value'],
    ['set_title', 'window', 'value'],
    ['set_title_bar_style', 'window', 'value'],
    ['set_visible_on_all_workspaces', 'window', 'value'],
    ['show', 'window', 'none'],
    ['start_dragging', 'window', 'none'],
    ['start_resize_dragging', 'window', 'value'],
    ['theme', 'window', 'none'],
    ['title', 'window', 'none'],
    ['toggle_maximize', 'window', 'none'],
    ['unmaximize', 'window', 'none'],
    ['unminimize', 'window', 'none'],

    ['clear_all_browsing_data', 'webview', 'none'],
    ['create_webview', 'webview', 'in_window'],
    ['create_webview_window', 'webview', 'options'],
    ['get_all_webviews', 'webview', 'none'],
    ['internal_toggle_devtools', 'webview', 'none'],
    ['print', 'webview', 'none'],
    ['reparent', 'webview', 'value'],
    ['set_webview_background_color', 'webview', 'value'],
    ['set_webview_focus', 'webview', 'none'],
    ['set_webview_position', 'webview', 'value'],
    ['set_webview_size', 'webview', 'value'],
    ['set_webview_zoom', 'webview', 'value'],
    ['webview_close', 'webview', 'none'],
    ['webview_hide', 'webview', 'none'],
    ['webview_position', 'webview', 'none', 'position'],
    ['webview_show', 'webview', 'none'],
    ['webview_size', 'webview', 'none', 'size'],
  ].map((row) => Object.freeze(row)),
);

function as_size(value) {
  return value !== null && typeof value === 'object' ? new physical_size(value.width, value.height) : value;
}

function as_position(value) {
  return value !== null && typeof value === 'object' ? new physical_position(value.x, value.y) : value;
}

function as_monitor(value) {
  if (value === null || typeof value !== 'object') {
    return value;
  }
  const monitor = { ...value, position: as_position(value.position), size: as_size(value.size) };
  if (value.workArea !== null && typeof value.workArea === 'object') {
    monitor.workArea = { position: as_position(value.workArea.position), size: as_size(value.workArea.size) };
  }
  return monitor;
}

export const answer_readers = Object.freeze({
  size: as_size,
  position: as_position,
  monitor: as_monitor,
  monitors: (value) => (Array.isArray(value) ? value.map(as_monitor) : value),
});

const argument_makers = {
  none: (label) => ({ label }),
  value: (label, [value]) => ({ label, value }),
  point: (label, [x, y]) => ({ label, x, y }),
  // As create_page_window sends them: `skip` belongs to a handle, and the
  // window-options reader would refuse it.
  options: (label, [{ skip: _skip, ...options } = {}]) => ({
    options: { ...options, label, parent: label_of(options.parent) },
  }),
  in_window: (label, [options = {}]) => ({ windowLabel: label, options }),
};

// The arguments that a handle labelled `label` sends for `row`, given `given`.
export function handle_command_arguments(row, label, given) {
  return argument_makers[row[2]](label, given);
}

// Adds one method per row to `handle_class`; `invoke` is the call operation.
// The methods are not enumerable, like those a class defines.
export function add_command_methods(handle_class, rows, invoke) {
  for (const row of rows) {
    const [command, plugin, , answer] = row;
    const key = command_key(plugin, command);
    const read = answer ? answer_readers[answer] : undefined;
    Object.defineProperty(handle_class.prototype, command, {
      value: function (...given) {
        const sent = invoke(key, handle_command_arguments(row, this.label, given));
        return read ? sent.then(read) : sent;
      },
      writable: true,
      configurable: true,
    });
  }
}
