// Menus: the "plugin:menu|..." commands. A menu or menu item lives on the host
// as a resource, named by its resource id (`rid`) and its kind ("Menu",
// "Submenu", "MenuItem", "Predefined", "Check" or "Icon"); every operation on
// one takes those two first. What a setter sets goes as `value`, as it does
// for windows.

import { make_area, operation } from './page_area.js';

const item = ['rid', 'kind'];

export const menu_operations = Object.freeze([
  operation('new', ['kind', 'options']),
  operation('create_default'),
  operation('append', [...item, 'items']),
  operation('prepend', [...item, 'items']),
  operation('insert', [...item, 'items', 'position']),
  operation('remove', [...item, 'item']),
  operation('remove_at', [...item, 'position']),
  operation('items', item),
  operation('get', [...item, 'id']),
  operation('popup', [...item, 'window', 'at']),
  operation('set_as_app_menu', item),
  operation('set_as_window_menu', [...item, 'window']),
  operation('set_as_windows_menu_for_nsapp', item),
  operation('set_as_help_menu_for_nsapp', item),
  operation('text', item),
  operation('set_text', [...item, 'value']),
  operation('is_enabled', item),
  operation('set_enabled', [...item, 'value']),
  operation('set_accelerator', [...item, 'value']),
  operation('is_checked', item),
  operation('set_checked', [...item, 'value']),
  operation('set_icon', [...item, 'value']),
]);

export const menu_area = make_area('menu', menu_operations);
