// Tray icons: the "plugin:tray|..." commands. A tray icon lives on the host as
// a resource, named by its resource id (`rid`), and is found again by the id
// the page gave it; what a setter sets goes as `value`.

import { make_area, operation } from './page_area.js';

export const tray_operations = Object.freeze([
  operation('new', ['options']),
  operation('get_by_id', ['id']),
  operation('remove_by_id', ['id']),
  operation('set_icon', ['rid', 'value']),
  operation('set_menu', ['rid', 'value']),
  operation('set_tooltip', ['rid', 'value']),
  operation('set_title', ['rid', 'value']),
  operation('set_visible', ['rid', 'value']),
  operation('set_temp_dir_path', ['rid', 'value']),
  operation('set_icon_as_template', ['rid', 'value']),
  operation('set_show_menu_on_left_click', ['rid', 'value']),
]);

export const tray_area = make_area('tray', tray_operations);
