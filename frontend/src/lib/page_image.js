// Images: the "plugin:image|..." commands. An image lives on the host as a
// resource and is named by its resource id (`rid`); pixels are RGBA bytes.

import { make_area, operation } from './page_area.js';

export const image_operations = Object.freeze([
  operation('new', ['rgba', 'width', 'height']),
  operation('from_bytes', ['bytes']),
  operation('from_path', ['path']),
  operation('rgba', ['rid']),
  operation('size', ['rid']),
]);

export const image_area = make_area('image', image_operations);
