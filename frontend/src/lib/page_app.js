// Application information: the "plugin:app|..." commands.

import { make_area, operation } from './page_area.js';

// The app plug-in's command that answers the window shell's own version; the
// host names it the same (zs::framework_version_command).
export const shell_version_command = 'shell_version';

export const app_operations = Object.freeze([
  operation('name'),
  operation('version'),
  operation(shell_version_command),
  operation('app_hide'),
  operation('app_show'),
  operation('default_window_icon'),
  operation('set_app_theme', ['value']),
]);

export const app_area = make_area('app', app_operations);
