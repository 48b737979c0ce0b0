// Resources: what the host keeps for a page under a resource id (`rid`), such
// as images, menus and tray icons, until the page closes it. Its one command,
// "plugin:resources|close", is offered in the core area.

import { make_area, operation } from './page_area.js';

export const resources_operations = Object.freeze([operation('close_resource', ['rid'], { command: 'close' })]);

export const resources_area = make_area('resources', resources_operations);
