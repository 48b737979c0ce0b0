// Writes the tables of frontend/shell/PROTOCOL.md that list what the page API's
// list-made operations send, from the very lists the library makes them from,
// so the document cannot drift from the code (a test compares the two).
// Usage: node shell/page_api_table.mjs [--write]   (prints, or rewrites PROTOCOL.md)
import { readFile, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { app_operations } from '../src/lib/page_app.js';
import { command_key } from '../src/lib/page_area.js';
import { handle_commands } from '../src/lib/page_handle_commands.js';
import { image_operations } from '../src/lib/page_image.js';
import { menu_operations } from '../src/lib/page_menu.js';
import { path_operations } from '../src/lib/page_path.js';
import { resources_operations } from '../src/lib/page_resources.js';
import { tray_operations } from '../src/lib/page_tray.js';

export const protocol_path = path.join(path.dirname(fileURLToPath(import.meta.url)), 'PROTOCOL.md');
export const table_begin = '<!-- page-api-tables: made by frontend/shell/page_api_table.mjs; do not edit -->';
export const table_end = '<!-- end of page-api-tables -->';

// area, plug-in, operations
const areas = [
  ['app', 'app', app_operations],
  ['core', 'resources', resources_operations],
  ['image', 'image', image_operations],
  ['menu', 'menu', menu_operations],
  ['path', 'path', path_operations],
  ['tray', 'tray', tray_operations],
];

const code = (text) => '`' + text.replaceAll('|', '\\|') + '`';

function record_text(op) {
  const members = op.parameters.map((p) => (p.startsWith('...') ? `${p.slice(3)}: [...]` : p));
  for (const [name, value] of Object.entries(op.fixed || {})) {
    members.push(`${name}: ${JSON.stringify(value)}`);
  }
  return `{${members.join(', ')}}`;
}

const shape_records = {
  none: '{label}',
  value: '{label, value}',
  point: '{label, x, y}',
  options: '{options: {...options, label, parent}}',
  in_window: '{windowLabel: label, options}',
};
const shape_calls = { none: '()', value: '(value)', point: '(x, y)', options: '(options)', in_window: '(options)' };
const answer_texts = {
  undefined: 'as the host gives it',
  size: '`physical_size`',
  position: '`physical_position`',
  monitor: 'monitor record (or null)',
  monitors: 'list of monitor records',
};

export function page_api_tables() {
  const lines = [table_begin, '', '| operation | command key | arguments |', '|---|---|---|'];
  for (const [area, plugin, operations] of areas) {
    for (const op of operations) {
      const call = `${area}.${op.name}(${op.parameters.join(', ')})`;
      lines.push(`| ${code(call)} | ${code(command_key(plugin, op.command))} | ${code(record_text(op))} |`);
    }
  }
  lines.push(
    '',
    'Handle methods, grouped by what they send (`h` a `page_window`, or a `page_webview` for the',
    'web-view commands), each sending `plugin:<plug-in>|<method name>`:',
    '',
    '| plug-in | call | arguments | answer | methods |',
    '|---|---|---|---|---|',
  );
  const groups = new Map();
  for (const [command, plugin, shape, answer] of handle_commands) {
    const key = `${plugin} ${shape} ${answer}`;
    if (!groups.has(key)) groups.set(key, { plugin, shape, answer, commands: [] });
    groups.get(key).commands.push(command);
  }
  const shape_order = Object.keys(shape_records);
  const answer_order = Object.keys(answer_texts);
  const sorted = [...groups.values()].sort(
    (a, b) =>
      (a.plugin === b.plugin ? 0 : a.plugin === 'window' ? -1 : 1)
      || shape_order.indexOf(a.shape) - shape_order.indexOf(b.shape)
      || answer_order.indexOf(String(a.answer)) - answer_order.indexOf(String(b.answer)),
  );
  for (const { plugin, shape, answer, commands } of sorted) {
    lines.push(
      `| ${plugin} | ${code('h.<method>' + shape_calls[shape])} | ${code(shape_records[shape])} | `
        + `${answer_texts[answer]} | ${commands.map((c) => code(c)).join(', ')} |`,
    );
  }
  lines.push('', table_end);
  return lines.join('\n');
}

// PROTOCOL.md with the tables between the two markers replaced.
export function with_tables(document) {
  const begin = document.indexOf(table_begin);
  const end = document.indexOf(table_end);
  if (begin === -1 || end < begin) {
    throw new Error('PROTOCOL.md has no page-api-tables markers');
  }
  return document.slice(0, begin) + page_api_tables() + document.slice(end + table_end.length);
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  if (process.argv[2] === '--write') {
    await writeFile(protocol_path, with_tables(await readFile(protocol_path, 'utf8')));
  } else {
    process.stdout.write(page_api_tables() + '\n');
  }
}
