// @vitest-environment happy-dom
// The page API by area, as the shell installs it (window.__ZOLVI__): what
// every operation sends, how sizes and positions travel and come back, the
// path values, and the addresses of the shell's own protocols.
import { readFile } from 'node:fs/promises';
import { afterEach, beforeAll, beforeEach, describe, expect, test } from 'vitest';
import {
  convert_file_src,
  current_page_window,
  logical_position,
  logical_size,
  page_window,
  physical_position,
  physical_size,
} from '../../src/lib/index.js';
import { protocol_path, with_tables } from '../../shell/page_api_table.mjs';
import { close_pages, make_host, open_page, run_startup, settle } from './page.js';

// The commands of the core plug-ins, as the permission catalogue has them.
const catalogue = {
  app: 'app_hide app_show default_window_icon name set_app_theme shell_version version',
  event: 'emit emit_to listen unlisten',
  image: 'from_bytes from_path new rgba size',
  menu:
    'append create_default get insert is_checked is_enabled items new popup prepend remove remove_at '
    + 'set_accelerator set_as_app_menu set_as_help_menu_for_nsapp set_as_window_menu set_as_windows_menu_for_nsapp '
    + 'set_checked set_enabled set_icon set_text text',
  path: 'basename dirname extname is_absolute join normalize resolve resolve_directory',
  resources: 'close',
  tray:
    'get_by_id new remove_by_id set_icon set_icon_as_template set_menu set_show_menu_on_left_click '
    + 'set_temp_dir_path set_title set_tooltip set_visible',
  webview:
    'clear_all_browsing_data create_webview create_webview_window get_all_webviews internal_toggle_devtools '
    + 'print reparent set_webview_background_color set_webview_focus set_webview_position set_webview_size '
    + 'set_webview_zoom webview_close webview_hide webview_position webview_show webview_size',
  window:
    'available_monitors center close create current_monitor cursor_position destroy get_all_windows hide '
    + 'inner_position inner_size internal_toggle_maximize is_closable is_decorated is_enabled is_focused '
    + 'is_fullscreen is_maximizable is_maximized is_minimizable is_minimized is_resizable is_visible maximize '
    + 'minimize monitor_from_point outer_position outer_size primary_monitor request_user_attention scale_factor '
    + 'set_always_on_bottom set_always_on_top set_background_color set_badge_count set_badge_label set_closable '
    + 'set_content_protected set_cursor_grab set_cursor_icon set_cursor_position set_cursor_visible '
    + 'set_decorations set_effects set_enabled set_focus set_fullscreen set_icon set_ignore_cursor_events '
    + 'set_max_size set_maximizable set_min_size set_minimizable set_overlay_icon set_position set_progress_bar '
    + 'set_resizable set_shadow set_size set_size_constraints set_skip_taskbar set_theme set_title '
    + 'set_title_bar_style set_visible_on_all_workspaces show start_dragging start_resize_dragging theme title '
    + 'toggle_maximize unmaximize unminimize',
};
const commands_of = (plugin) => catalogue[plugin].split(' ');

// The handle commands that send more than the label, with what a call gives
// and what goes out besides (or instead of) {label}; every other command of
// the two plug-ins takes no argument and sends {label}.
const handle_arguments = {
  monitor_from_point: [[640, 360], { label: 'main', x: 640, y: 360 }],
  // skip belongs to a handle and is not sent.
  create: [
    [{ url: 'https://m.zolvi.example/', parent: 'main', skip: true }],
    { options: { url: 'https://m.zolvi.example/', parent: 'main', label: 'main' } },
  ],
  create_webview_window: [[{ title: 'T' }], { options: { title: 'T', label: 'main' } }],
  create_webview: [
    [{ label: 'side', url: '/side.html' }],
    { windowLabel: 'main', options: { label: 'side', url: '/side.html' } },
  ],
  set_size: [['SIZE'], { label: 'main', value: { Logical: { width: 800, height: 600 } } }],
  set_min_size: [['SIZE'], { label: 'main', value: { Logical: { width: 800, height: 600 } } }],
  set_max_size: [[null], { label: 'main', value: null }],
  set_position: [['POSITION'], { label: 'main', value: { Physical: { x: 10, y: 20 } } }],
  set_cursor_position: [['POSITION'], { label: 'main', value: { Physical: { x: 10, y: 20 } } }],
  set_webview_size: [['SIZE'], { label: 'main', value: { Logical: { width: 800, height: 600 } } }],
  set_webview_position: [['POSITION'], { label: 'main', value: { Physical: { x: 10, y: 20 } } }],
  set_webview_zoom: [[2], { label: 'main', value: 2 }],
  set_title: [['Zolvi'], { label: 'main', value: 'Zolvi' }],
  set_badge_count: [[], { label: 'main' }],
  reparent: [['chatwindow'], { label: 'main', value: 'chatwindow' }],
};
// The remaining setters (set_focus and set_webview_focus set nothing),
// request_user_attention and start_resize_dragging take one value.
const takes_value = (command) =>
  (command.startsWith('set_') && !command.endsWith('_focus'))
  || command === 'request_user_attention'
  || command === 'start_resize_dragging';

// Sizes and positions are made in the page, by the page API's own classes.
const page_value = (given) =>
  given.map((v) =>
    v === 'SIZE'
      ? new window.__ZOLVI__.dpi.logical_size(800, 600)
      : v === 'POSITION'
        ? new window.__ZOLVI__.dpi.physical_position(10, 20)
        : v,
  );

function handle_rows(area, make_handle, plugins) {
  return plugins.flatMap((plugin) =>
    commands_of(plugin).map((command) => {
      const [given, sent] =
        handle_arguments[command]
        || (takes_value(command) ? [[true], { label: 'main', value: true }] : [[], { label: 'main' }]);
      return [
        `${area} handle .${command}`,
        (api) => make_handle(api)[command](...page_value(given)),
        `plugin:${plugin}|${command}`,
        sent,
      ];
    }),
  );
}

const item = { rid: 8, kind: 'MenuItem' };

// One row per operation: its name, the call, the command key and the argument
// record it sends (null and undefined: nothing is sent).
const rows = [
  ['app.name', (a) => a.app.name(), 'plugin:app|name', {}],
  ['app.version', (a) => a.app.version(), 'plugin:app|version', {}],
  ['app.shell_version', (a) => a.app.shell_version(), 'plugin:app|shell_version', {}],
  ['app.app_hide', (a) => a.app.app_hide(), 'plugin:app|app_hide', {}],
  ['app.app_show', (a) => a.app.app_show(), 'plugin:app|app_show', {}],
  ['app.default_window_icon', (a) => a.app.default_window_icon(), 'plugin:app|default_window_icon', {}],
  ['app.set_app_theme', (a) => a.app.set_app_theme('dark'), 'plugin:app|set_app_theme', { value: 'dark' }],

  ['core.invoke_command', (a) => a.core.invoke_command('plugin:os|locale', { x: 1 }), 'plugin:os|locale', { x: 1 }],
  ['core.register_reply_callback', (a) => a.core.register_reply_callback(() => {}, true), null],
  ['core.convert_file_src', (a) => a.core.convert_file_src('/tmp/a.png'), null],
  ['core.close_resource', (a) => a.core.close_resource(7), 'plugin:resources|close', { rid: 7 }],

  ['dpi.logical_size', (a) => new a.dpi.logical_size(1, 2), null],
  ['dpi.physical_size', (a) => new a.dpi.physical_size(1, 2), null],
  ['dpi.logical_position', (a) => new a.dpi.logical_position(1, 2), null],
  ['dpi.physical_position', (a) => new a.dpi.physical_position(1, 2), null],

  [
    'event.listen_event',
    (a) => a.event.listen_event('tick', () => {}, 'main'),
    'plugin:event|listen',
    { event: 'tick', target: { kind: 'AnyLabel', label: 'main' }, handler: expect.any(Number) },
  ],
  [
    'event.once_event',
    (a) => a.event.once_event('tick', () => {}),
    'plugin:event|listen',
    { event: 'tick', target: { kind: 'Any' }, handler: expect.any(Number) },
  ],
  [
    'event.unlisten_event',
    (a) => a.event.unlisten_event('tick', 3),
    'plugin:event|unlisten',
    { event: 'tick', eventId: 3 },
  ],
  ['event.emit_event', (a) => a.event.emit_event('tick', 1), 'plugin:event|emit', { event: 'tick', payload: 1 }],
  [
    'event.emit_event_to',
    (a) => a.event.emit_event_to('main', 'tick'),
    'plugin:event|emit_to',
    { target: { kind: 'AnyLabel', label: 'main' }, event: 'tick' },
  ],

  [
    'image.new',
    (a) => a.image.new(new Uint8Array([1, 2, 3, 4]), 1, 1),
    'plugin:image|new',
    { rgba: [1, 2, 3, 4], width: 1, height: 1 },
  ],
  [
    'image.from_bytes',
    (a) => a.image.from_bytes(new Uint8Array([137, 80])),
    'plugin:image|from_bytes',
    { bytes: [137, 80] },
  ],
  ['image.from_path', (a) => a.image.from_path('/tmp/a.png'), 'plugin:image|from_path', { path: '/tmp/a.png' }],
  ['image.rgba', (a) => a.image.rgba(5), 'plugin:image|rgba', { rid: 5 }],
  ['image.size', (a) => a.image.size(5), 'plugin:image|size', { rid: 5 }],

  ['menu.new', (a) => a.menu.new('Menu', { id: 'm' }), 'plugin:menu|new', { kind: 'Menu', options: { id: 'm' } }],
  ['menu.create_default', (a) => a.menu.create_default(), 'plugin:menu|create_default', {}],
  [
    'menu.append',
    (a) => a.menu.append(7, 'Menu', [item]),
    'plugin:menu|append',
    { rid: 7, kind: 'Menu', items: [item] },
  ],
  [
    'menu.prepend',
    (a) => a.menu.prepend(7, 'Menu', [item]),
    'plugin:menu|prepend',
    { rid: 7, kind: 'Menu', items: [item] },
  ],
  [
    'menu.insert',
    (a) => a.menu.insert(7, 'Menu', [item], 2),
    'plugin:menu|insert',
    { rid: 7, kind: 'Menu', items: [item], position: 2 },
  ],
  ['menu.remove', (a) => a.menu.remove(7, 'Menu', item), 'plugin:menu|remove', { rid: 7, kind: 'Menu', item }],
  [
    'menu.remove_at',
    (a) => a.menu.remove_at(7, 'Menu', 0),
    'plugin:menu|remove_at',
    { rid: 7, kind: 'Menu', position: 0 },
  ],
  ['menu.items', (a) => a.menu.items(7, 'Menu'), 'plugin:menu|items', { rid: 7, kind: 'Menu' }],
  ['menu.get', (a) => a.menu.get(7, 'Menu', 'quit'), 'plugin:menu|get', { rid: 7, kind: 'Menu', id: 'quit' }],
  [
    'menu.popup',
    (a) => a.menu.popup(7, 'Menu', a.window.current_page_window(), new a.dpi.logical_position(3, 4)),
    'plugin:menu|popup',
    { rid: 7, kind: 'Menu', window: 'main', at: { Logical: { x: 3, y: 4 } } },
  ],
  [
    'menu.set_as_app_menu',
    (a) => a.menu.set_as_app_menu(7, 'Menu'),
    'plugin:menu|set_as_app_menu',
    { rid: 7, kind: 'Menu' },
  ],
  [
    'menu.set_as_window_menu',
    (a) => a.menu.set_as_window_menu(7, 'Menu', 'main'),
    'plugin:menu|set_as_window_menu',
    { rid: 7, kind: 'Menu', window: 'main' },
  ],
  [
    'menu.set_as_windows_menu_for_nsapp',
    (a) => a.menu.set_as_windows_menu_for_nsapp(9, 'Submenu'),
    'plugin:menu|set_as_windows_menu_for_nsapp',
    { rid: 9, kind: 'Submenu' },
  ],
  [
    'menu.set_as_help_menu_for_nsapp',
    (a) => a.menu.set_as_help_menu_for_nsapp(9, 'Submenu'),
    'plugin:menu|set_as_help_menu_for_nsapp',
    { rid: 9, kind: 'Submenu' },
  ],
  ['menu.text', (a) => a.menu.text(8, 'MenuItem'), 'plugin:menu|text', item],
  ['menu.set_text', (a) => a.menu.set_text(8, 'MenuItem', 'Quit'), 'plugin:menu|set_text', { ...item, value: 'Quit' }],
  ['menu.is_enabled', (a) => a.menu.is_enabled(8, 'MenuItem'), 'plugin:menu|is_enabled', item],
  [
    'menu.set_enabled',
    (a) => a.menu.set_enabled(8, 'MenuItem', false),
    'plugin:menu|set_enabled',
    { ...item, value: false },
  ],
  [
    'menu.set_accelerator',
    (a) => a.menu.set_accelerator(8, 'MenuItem', 'Ctrl+Q'),
    'plugin:menu|set_accelerator',
    { ...item, value: 'Ctrl+Q' },
  ],
  ['menu.is_checked', (a) => a.menu.is_checked(6, 'Check'), 'plugin:menu|is_checked', { rid: 6, kind: 'Check' }],
  [
    'menu.set_checked',
    (a) => a.menu.set_checked(6, 'Check', true),
    'plugin:menu|set_checked',
    { rid: 6, kind: 'Check', value: true },
  ],
  ['menu.set_icon', (a) => a.menu.set_icon(5, 'Icon', 4), 'plugin:menu|set_icon', { rid: 5, kind: 'Icon', value: 4 }],

  [
    'path.basename',
    (a) => a.path.basename('/a/b.txt', '.txt'),
    'plugin:path|basename',
    { path: '/a/b.txt', ext: '.txt' },
  ],
  ['path.basename without ext', (a) => a.path.basename('/a/b.txt'), 'plugin:path|basename', { path: '/a/b.txt' }],
  ['path.dirname', (a) => a.path.dirname('/a/b'), 'plugin:path|dirname', { path: '/a/b' }],
  ['path.extname', (a) => a.path.extname('b.txt'), 'plugin:path|extname', { path: 'b.txt' }],
  ['path.is_absolute', (a) => a.path.is_absolute('b'), 'plugin:path|is_absolute', { path: 'b' }],
  ['path.join', (a) => a.path.join('a', 'b', 'c'), 'plugin:path|join', { paths: ['a', 'b', 'c'] }],
  ['path.join of nothing', (a) => a.path.join(), 'plugin:path|join', { paths: [] }],
  ['path.normalize', (a) => a.path.normalize('a/../b'), 'plugin:path|normalize', { path: 'a/../b' }],
  ['path.resolve', (a) => a.path.resolve('/a', 'b'), 'plugin:path|resolve', { paths: ['/a', 'b'] }],
  [
    'path.resolve_directory',
    (a) => a.path.resolve_directory('AppData', 'db.json'),
    'plugin:path|resolve_directory',
    { directory: 'AppData', path: 'db.json' },
  ],
  [
    'path.resolve_directory without path',
    (a) => a.path.resolve_directory('Home'),
    'plugin:path|resolve_directory',
    { directory: 'Home' },
  ],
  ...[
    ['audio_dir', 'Audio'],
    ['cache_dir', 'Cache'],
    ['config_dir', 'Config'],
    ['data_dir', 'Data'],
    ['local_data_dir', 'LocalData'],
    ['desktop_dir', 'Desktop'],
    ['document_dir', 'Document'],
    ['download_dir', 'Download'],
    ['executable_dir', 'Executable'],
    ['font_dir', 'Font'],
    ['home_dir', 'Home'],
    ['picture_dir', 'Picture'],
    ['public_dir', 'Public'],
    ['runtime_dir', 'Runtime'],
    ['template_dir', 'Template'],
    ['video_dir', 'Video'],
    ['resource_dir', 'Resource'],
    ['log_dir', 'Log'],
    ['temp_dir', 'Temp'],
    ['app_config_dir', 'AppConfig'],
    ['app_data_dir', 'AppData'],
    ['app_local_data_dir', 'AppLocalData'],
    ['app_cache_dir', 'AppCache'],
    ['app_log_dir', 'AppLog'],
  ].map(([helper, directory]) => [
    `path.${helper}`,
    (a) => a.path[helper](),
    'plugin:path|resolve_directory',
    { directory },
  ]),
  ['path.sep', (a) => a.path.sep(), null],
  ['path.delimiter', (a) => a.path.delimiter(), null],

  [
    'tray.new',
    (a) => a.tray.new({ id: 't', tooltip: 'Zolvi' }),
    'plugin:tray|new',
    { options: { id: 't', tooltip: 'Zolvi' } },
  ],
  ['tray.get_by_id', (a) => a.tray.get_by_id('t'), 'plugin:tray|get_by_id', { id: 't' }],
  ['tray.remove_by_id', (a) => a.tray.remove_by_id('t'), 'plugin:tray|remove_by_id', { id: 't' }],
  ['tray.set_icon', (a) => a.tray.set_icon(3, 5), 'plugin:tray|set_icon', { rid: 3, value: 5 }],
  [
    'tray.set_menu',
    (a) => a.tray.set_menu(3, { rid: 7, kind: 'Menu' }),
    'plugin:tray|set_menu',
    { rid: 3, value: { rid: 7, kind: 'Menu' } },
  ],
  ['tray.set_tooltip', (a) => a.tray.set_tooltip(3, 'Zolvi'), 'plugin:tray|set_tooltip', { rid: 3, value: 'Zolvi' }],
  ['tray.set_title', (a) => a.tray.set_title(3, 'Z'), 'plugin:tray|set_title', { rid: 3, value: 'Z' }],
  ['tray.set_visible', (a) => a.tray.set_visible(3, false), 'plugin:tray|set_visible', { rid: 3, value: false }],
  [
    'tray.set_temp_dir_path',
    (a) => a.tray.set_temp_dir_path(3, '/tmp'),
    'plugin:tray|set_temp_dir_path',
    { rid: 3, value: '/tmp' },
  ],
  [
    'tray.set_icon_as_template',
    (a) => a.tray.set_icon_as_template(3, true),
    'plugin:tray|set_icon_as_template',
    { rid: 3, value: true },
  ],
  [
    'tray.set_show_menu_on_left_click',
    (a) => a.tray.set_show_menu_on_left_click(3, false),
    'plugin:tray|set_show_menu_on_left_click',
    { rid: 3, value: false },
  ],

  ['webview.page_webview', (a) => new a.webview.page_webview('main'), null],
  ['webview.current_page_webview', (a) => a.webview.current_page_webview(), null],
  ['webview.get_all_webviews', (a) => a.webview.get_all_webviews(), 'plugin:webview|get_all_webviews', {}],
  ['webview.find_page_webview', (a) => a.webview.find_page_webview('main'), 'plugin:webview|get_all_webviews', {}],
  [
    'webview.create_webview',
    (a) => a.webview.create_webview(a.window.current_page_window(), 'side', { url: '/side.html' }),
    'plugin:webview|create_webview',
    { windowLabel: 'main', options: { url: '/side.html', label: 'side' } },
  ],
  ...handle_rows('webview', (a) => new a.webview.page_webview('main'), ['webview']),

  ['webview_window.page_window', (a) => new a.webview_window.page_window('main', { skip: true }), null],
  [
    'webview_window.create_webview_window',
    (a) => a.webview_window.create_webview_window('w2', { url: '/x.html', parent: 'main' }),
    'plugin:webview|create_webview_window',
    { options: { url: '/x.html', label: 'w2', parent: 'main' } },
  ],
  ['webview_window.current_webview_window', (a) => a.webview_window.current_webview_window(), null],
  [
    'webview_window.find_webview_window',
    (a) => a.webview_window.find_webview_window('main'),
    'plugin:window|get_all_windows',
    {},
  ],

  [
    'window.page_window',
    (a) => new a.window.page_window('w3', { url: '/x.html' }),
    'plugin:webview|create_webview_window',
    { options: { url: '/x.html', label: 'w3' } },
  ],
  [
    'window.create_page_window',
    (a) => a.window.create_page_window('w4', { center: true }),
    'plugin:webview|create_webview_window',
    { options: { center: true, label: 'w4' } },
  ],
  ['window.current_page_window', (a) => a.window.current_page_window(), null],
  ['window.find_page_window', (a) => a.window.find_page_window('main'), 'plugin:window|get_all_windows', {}],
  [
    'window.close_page_window',
    (a) => a.window.close_page_window(a.window.current_page_window()),
    'plugin:window|close',
    { label: 'main' },
  ],
  ['window.get_all_windows', (a) => a.window.get_all_windows(), 'plugin:window|get_all_windows', {}],
  [
    'window.watch_page_window_event',
    (a) => a.window.watch_page_window_event(a.window.current_page_window(), 'zolvi://focus', () => {}),
    'plugin:event|listen',
    { event: 'zolvi://focus', target: { kind: 'WebviewWindow', label: 'main' }, handler: expect.any(Number) },
  ],
  ...handle_rows('window', (a) => a.window.current_page_window(), ['window', 'webview']),
];

// Members of the areas that are values, not operations.
const constants = ['window.window_created_event', 'window.window_error_event'];

const host = make_host();

beforeAll(async () => {
  await run_startup(window, host, { plugin_values: { path: { sep: '/', delimiter: ':' } } });
});

beforeEach(() => {
  host.requests.length = 0;
  // Everything succeeds; the window and web-view lists hold the page's own.
  host.answers = new Proxy(
    {},
    {
      get: (_target, cmd) =>
        cmd === 'plugin:window|get_all_windows' || cmd === 'plugin:webview|get_all_webviews' ? ['main'] : null,
    },
  );
});

afterEach(close_pages);

describe('every operation of the page API', () => {
  test.each(rows)('%s', async (_name, call, cmd, record) => {
    const result = call(window.__ZOLVI__);
    if (result && typeof result.then === 'function') await result;
    await settle();
    expect(host.requests.map((r) => [r.cmd, r.payload])).toEqual(cmd === null ? [] : [[cmd, record]]);
  });

  test('the table names every operation of every area, and the areas are frozen', () => {
    const api = window.__ZOLVI__;
    const areas = [
      'app',
      'core',
      'dpi',
      'event',
      'image',
      'menu',
      'path',
      'tray',
      'webview',
      'webview_window',
      'window',
    ];
    expect(Object.keys(api).sort()).toEqual(areas);
    const members = areas.flatMap((area) => Object.keys(api[area]).map((name) => `${area}.${name}`));
    const named = new Set(rows.map(([name]) => name));
    expect(members.filter((m) => !named.has(m) && !constants.includes(m))).toEqual([]);
    expect(areas.filter((area) => !Object.isFrozen(api[area]))).toEqual([]);
  });

  test('every command of every core plug-in is sent by some operation', () => {
    const sent = new Set(rows.map(([, , cmd]) => cmd));
    const missing = Object.keys(catalogue).flatMap((plugin) =>
      commands_of(plugin)
        .map((c) => `plugin:${plugin}|${c}`)
        .filter((key) => !sent.has(key)),
    );
    expect(missing).toEqual([]);
  });

  test('a window handle has one method per window and web-view command, a web-view handle one per web-view command', () => {
    const methods = (handle_class) =>
      Object.getOwnPropertyNames(handle_class.prototype)
        .filter((name) => name !== 'constructor' && name !== 'raise_locally')
        .sort();
    const api = window.__ZOLVI__;
    expect(methods(api.window.page_window)).toEqual([...commands_of('window'), ...commands_of('webview')].sort());
    expect(methods(api.webview.page_webview)).toEqual(commands_of('webview').sort());
    // The library's own copy is built from the same list.
    expect(methods(page_window)).toEqual(methods(api.window.page_window));
  });

  test('PROTOCOL.md lists what the list-made operations send as the lists have it', async () => {
    const document = await readFile(protocol_path, 'utf8');
    expect(with_tables(document)).toBe(document);
  });

  test('a refusal reaches the caller as the host gave it', async () => {
    host.answers = {};
    await expect(window.__ZOLVI__.menu.new('Menu', {})).rejects.toBe('Command plugin:menu|new not found');
    await expect(window.__ZOLVI__.window.current_page_window().set_title('x')).rejects.toBe(
      'Command plugin:window|set_title not found',
    );
  });
});

describe("the handle of the page's own window", () => {
  test('is made from the page labels and sends nothing; its methods name that window', async () => {
    const { win, host: own } = await open_page({
      labels: { window: 'chatwindow', webview: 'chatwindow' },
      answers: { 'plugin:window|show': null },
    });
    const handle = win.__ZOLVI__.window.current_page_window();
    const webview = win.__ZOLVI__.webview.current_page_webview();
    expect([handle.label, webview.label, win.__ZOLVI__.webview_window.current_webview_window().label]).toEqual([
      'chatwindow',
      'chatwindow',
      'chatwindow',
    ]);
    await settle();
    expect(own.requests).toEqual([]);
    await handle.show();
    expect(own.requests.map((r) => [r.cmd, r.payload])).toEqual([['plugin:window|show', { label: 'chatwindow' }]]);
  });

  test('the library exports it too', async () => {
    const handle = current_page_window();
    expect(handle).toBeInstanceOf(page_window);
    expect(handle.label).toBe('main');
    await settle();
    expect(host.requests).toEqual([]);
  });
});

describe('sizes and positions', () => {
  test.each([
    [
      'a logical size',
      (h) => h.set_size(new logical_size(800.5, 600)),
      'plugin:window|set_size',
      { Logical: { width: 800.5, height: 600 } },
    ],
    [
      'a physical size',
      (h) => h.set_min_size(new physical_size(320, 240)),
      'plugin:window|set_min_size',
      { Physical: { width: 320, height: 240 } },
    ],
    ['no size', (h) => h.set_max_size(null), 'plugin:window|set_max_size', null],
    [
      'a logical position',
      (h) => h.set_position(new logical_position(-10, 20)),
      'plugin:window|set_position',
      { Logical: { x: -10, y: 20 } },
    ],
    [
      'a physical position',
      (h) => h.set_webview_position(new physical_position(0, 0)),
      'plugin:webview|set_webview_position',
      { Physical: { x: 0, y: 0 } },
    ],
    [
      'a logical web-view size',
      (h) => h.set_webview_size(new logical_size(1, 2)),
      'plugin:webview|set_webview_size',
      { Logical: { width: 1, height: 2 } },
    ],
  ])('%s goes as its dpi form under value', async (_name, call, cmd, value) => {
    // The library's classes and the page API's are different copies: both carry the hook.
    await call(current_page_window());
    expect(host.requests.map((r) => [r.cmd, r.payload])).toEqual([[cmd, { label: 'main', value }]]);
  });

  test("the page API's own classes convert between the two kinds", () => {
    const { dpi } = window.__ZOLVI__;
    const size = new dpi.logical_size(900, 600).to_physical(2);
    expect([size instanceof dpi.physical_size, size.width, size.height]).toEqual([true, 1800, 1200]);
    const at = new dpi.physical_position(300, -150).to_logical(1.5);
    expect([at instanceof dpi.logical_position, at.x, at.y]).toEqual([true, 200, -100]);
  });

  const monitor = {
    name: 'DP-1',
    position: { x: 0, y: 0 },
    size: { width: 3840, height: 2160 },
    workArea: { position: { x: 0, y: 64 }, size: { width: 3840, height: 2096 } },
    scaleFactor: 2,
  };
  test.each([
    ['inner_size', { width: 1800, height: 1200 }, 'size'],
    ['outer_size', { width: 1804, height: 1260 }, 'size'],
    ['webview_size', { width: 1800, height: 1200 }, 'size'],
    ['inner_position', { x: 20, y: 40 }, 'position'],
    ['outer_position', { x: 18, y: 0 }, 'position'],
    ['webview_position', { x: 0, y: 0 }, 'position'],
    ['cursor_position', { x: -5, y: 7 }, 'position'],
  ])('%s answers a physical value', async (command, answer, kind) => {
    const plugin = command.startsWith('webview_') ? 'webview' : 'window';
    host.answers = { [`plugin:${plugin}|${command}`]: answer };
    const { dpi } = window.__ZOLVI__;
    const value = await window.__ZOLVI__.window.current_page_window()[command]();
    expect(value).toBeInstanceOf(kind === 'size' ? dpi.physical_size : dpi.physical_position);
    expect({ ...value }).toEqual(answer);
    // The library's handle gives the library's classes.
    const own = await current_page_window()[command]();
    expect(own).toBeInstanceOf(kind === 'size' ? physical_size : physical_position);
  });

  test('monitors answer physical positions and sizes; no monitor stays null', async () => {
    host.answers = {
      'plugin:window|current_monitor': monitor,
      'plugin:window|available_monitors': [monitor, { ...monitor, name: null, workArea: undefined }],
      'plugin:window|primary_monitor': null,
      'plugin:window|monitor_from_point': null,
    };
    const handle = current_page_window();
    const current = await handle.current_monitor();
    expect(
      [current.position, current.size, current.workArea.position, current.workArea.size].map((v) => v.constructor),
    ).toEqual([physical_position, physical_size, physical_position, physical_size]);
    expect(JSON.parse(JSON.stringify(current))).toEqual(monitor);
    const all = await handle.available_monitors();
    expect(all.map((m) => [m.name, m.size instanceof physical_size])).toEqual([
      ['DP-1', true],
      [null, true],
    ]);
    expect([await handle.primary_monitor(), await handle.monitor_from_point(1e6, 1e6)]).toEqual([null, null]);
  });
});

describe('path separator and delimiter', () => {
  test("are read from the path plug-in's values at each call, with nothing sent", async () => {
    const { path } = window.__ZOLVI__;
    expect([path.sep(), path.delimiter()]).toEqual(['/', ':']);
    const values = window.__ZOLVI_BRIDGE__.plugin_values.path;
    const before = { ...values };
    Object.assign(values, { sep: '\\', delimiter: ';' });
    try {
      expect([path.sep(), path.delimiter()]).toEqual(['\\', ';']);
    } finally {
      Object.assign(values, before);
    }
    await settle();
    expect(host.requests).toEqual([]);
  });

  test('are undefined when the path plug-in put no values there', async () => {
    const { win } = await open_page();
    expect([win.__ZOLVI__.path.sep(), win.__ZOLVI__.path.delimiter()]).toEqual([undefined, undefined]);
  });
});

describe("addresses of the shell's own protocols", () => {
  // form the host filled in, path, protocol (undefined: the default), address
  test.each([
    [
      'own_scheme',
      '/home/u/My Pictures/a b.png',
      undefined,
      'zolvi://localhost/%2Fhome%2Fu%2FMy%20Pictures%2Fa%20b.png',
    ],
    ['own_scheme', 'index.html', undefined, 'zolvi://localhost/index.html'],
    ['own_scheme', '/tmp/x?y#z%', 'asset', 'asset://localhost/%2Ftmp%2Fx%3Fy%23z%25'],
    ['own_scheme', '/图片/小.png', undefined, 'zolvi://localhost/%2F%E5%9B%BE%E7%89%87%2F%E5%B0%8F.png'],
    ['http', 'C:\\Users\\u\\a b.png', undefined, 'http://zolvi.localhost/C%3A%5CUsers%5Cu%5Ca%20b.png'],
    ['http', 'index.html', 'asset', 'http://asset.localhost/index.html'],
    ['https', 'C:\\Users\\u\\a.png', undefined, 'https://zolvi.localhost/C%3A%5CUsers%5Cu%5Ca.png'],
    ['https', 'assets/logo.png', 'asset', 'https://asset.localhost/assets%2Flogo.png'],
  ])('%s: %s (%s)', async (protocol_form, file_path, protocol, address) => {
    const { win, host: own } = await open_page({ protocol_form });
    const args = protocol === undefined ? [file_path] : [file_path, protocol];
    expect(win.__ZOLVI__.core.convert_file_src(...args)).toBe(address);
    expect(win.__ZOLVI_BRIDGE__.convert_file_src(...args)).toBe(address);
    expect(own.requests).toEqual([]);
  });

  test.each([
    [[42], 'convert_file_src: the path must be a text, not number'],
    [[undefined], 'convert_file_src: the path must be a text, not undefined'],
    [['/a', ''], 'convert_file_src: "" is not a protocol name'],
    [['/a', 'as set'], 'convert_file_src: "as set" is not a protocol name'],
    [['/a', 'x.y'], 'convert_file_src: "x.y" is not a protocol name'],
    [['/a', null], 'convert_file_src: null is not a protocol name'],
  ])('%j is refused with a clear text', (args, text) => {
    expect(() => window.__ZOLVI__.core.convert_file_src(...args)).toThrow(new TypeError(text));
  });

  test('the library uses the form of the page it runs in', () => {
    expect(convert_file_src('/a/b.png')).toBe('zolvi://localhost/%2Fa%2Fb.png');
    expect(convert_file_src('b.png', 'asset')).toBe('asset://localhost/b.png');
  });
});
