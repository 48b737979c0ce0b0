// @vitest-environment happy-dom
// The library as the welcome page uses it: imported from source, talking to
// the bridge that the shell's scripts put into this page.
import { beforeAll, beforeEach, describe, expect, test, vi } from 'vitest';
import {
  close_page_window,
  create_page_window,
  emit_event,
  emit_event_to,
  find_page_window,
  in_shell_marker,
  listen_event,
  once_event,
  open_with_opener,
  page_labels,
  unlisten_event,
  watch_page_window_event,
  window_created_event,
  window_error_event,
} from '../../src/lib/index.js';
import { make_host, run_startup, settle } from './page.js';

// A host that keeps a window list: creating a label that is taken fails.
const host = make_host();
let windows;
let next_listener;

beforeAll(async () => {
  await run_startup(window, host, { plugins: [], plugin_page_scripts: false });
});

beforeEach(() => {
  host.requests.length = 0;
  windows = ['main'];
  next_listener = 1;
  host.answers = {
    'plugin:webview|create_webview_window': ({ payload }) => {
      const { label } = payload.options;
      if (windows.includes(label)) {
        return { ok: false, body: `a webview with label \`${label}\` already exists` };
      }
      windows.push(label);
      return { ok: true, body: null };
    },
    'plugin:window|get_all_windows': () => ({ ok: true, body: [...windows] }),
    'plugin:window|close': () => ({ ok: true, body: null }),
    'plugin:event|listen': () => ({ ok: true, body: next_listener++ }),
    'plugin:event|unlisten': null,
    'plugin:event|emit': null,
    'plugin:event|emit_to': null,
    'plugin:opener|open_url': null,
  };
});

// What the host does to deliver an event to a page handler.
function deliver(handler_id, record) {
  const handler = window['_' + handler_id];
  if (handler) handler(record);
  return Boolean(handler);
}

describe('create_page_window', () => {
  test('sends one creation request before returning, with the label and the parent as a label', () => {
    const parent = create_page_window('chatwindow', { url: 'https://chat.zolvi.example/' });
    expect(host.sent('plugin:webview|create_webview_window')).toHaveLength(1);
    create_page_window('manageWindow', {
      url: 'https://m.zolvi.example/?time=1',
      center: true,
      title: 'T',
      devtools: false,
      width: 900,
      height: 600,
      parent,
      skip: false,
    });
    const [, second] = host.sent('plugin:webview|create_webview_window');
    expect(second.payload).toEqual({
      options: {
        url: 'https://m.zolvi.example/?time=1',
        center: true,
        title: 'T',
        devtools: false,
        width: 900,
        height: 600,
        label: 'manageWindow',
        parent: 'chatwindow',
      },
    });
    // A handle made by the page API's copy of the library counts the same.
    create_page_window('third', { parent: window.__ZOLVI__.window.create_page_window('main', { skip: true }) });
    expect(host.sent('plugin:webview|create_webview_window')[2].payload.options.parent).toBe('main');
    // Without a parent the member is left out altogether.
    expect(Object.keys(host.sent('plugin:webview|create_webview_window')[0].payload.options).sort()).toEqual([
      'label',
      'url',
    ]);
  });

  test('a handle made with skip sends nothing', () => {
    create_page_window('main', { skip: true });
    expect(host.requests).toEqual([]);
  });

  test.each([
    ['a new label', 'manageWindow', window_created_event, undefined],
    ['a label in use', 'main', window_error_event, 'a webview with label `main` already exists'],
  ])('with %s the handle raises exactly one creation event, once', async (_name, label, raised, payload) => {
    const seen = [];
    const handle = create_page_window(label, { url: 'https://m.zolvi.example/' });
    for (const event of [window_created_event, window_error_event]) {
      watch_page_window_event(handle, event, (record) => seen.push(['lasting', record]));
      watch_page_window_event(handle, event, (record) => seen.push(['once', record]), { once: true });
    }
    // Nothing is raised in the turn of the creation itself.
    expect(seen).toEqual([]);
    await settle();
    const record = { event: raised, id: -1, payload };
    expect(seen).toEqual([
      ['lasting', record],
      ['once', record],
    ]);
    expect(host.sent('plugin:event|listen')).toEqual([]);
  });

  test('a handler registered after the outcome is never called; a removed one neither', async () => {
    const early = vi.fn();
    const removed = vi.fn();
    const late = vi.fn();
    const handle = create_page_window('manageWindow', { url: 'https://m.zolvi.example/' });
    watch_page_window_event(handle, window_created_event, early);
    const stop = await watch_page_window_event(handle, window_created_event, removed);
    stop();
    await settle();
    await watch_page_window_event(handle, window_created_event, late);
    await settle();
    expect([early.mock.calls.length, removed.mock.calls.length, late.mock.calls.length]).toEqual([1, 0, 0]);
  });

  test('a second handle with a taken label reports the error and leaves the first window be', async () => {
    const outcomes = [];
    for (const n of [1, 2]) {
      const handle = create_page_window('manageWindow', { url: 'https://m.zolvi.example/' });
      watch_page_window_event(handle, window_created_event, () => outcomes.push([n, 'created']));
      watch_page_window_event(handle, window_error_event, (r) => outcomes.push([n, r.payload]));
    }
    await settle();
    expect(outcomes).toEqual([
      [1, 'created'],
      [2, 'a webview with label `manageWindow` already exists'],
    ]);
    expect(windows).toEqual(['main', 'manageWindow']);
  });

  test('other window events are heard through the host, aimed at that window', async () => {
    const handle = create_page_window('main', { skip: true });
    await watch_page_window_event(handle, 'zolvi://focus', () => {});
    const [listen] = host.sent('plugin:event|listen');
    expect(listen.payload).toMatchObject({ event: 'zolvi://focus', target: { kind: 'WebviewWindow', label: 'main' } });
  });
});

describe('find_page_window and close_page_window', () => {
  test.each([
    ['an existing label', 'main', 'main'],
    ['an unknown label', 'nowhere', null],
    ['a label differing in case', 'Main', null],
  ])('%s', async (_name, asked, found) => {
    const handle = await find_page_window(asked);
    expect(handle === null ? null : handle.label).toBe(found);
    // Asked of the host each time; the found handle creates nothing.
    expect(host.requests.map((r) => [r.cmd, r.payload])).toEqual([['plugin:window|get_all_windows', {}]]);
  });

  test('closing sends the label; a refusal reaches the caller', async () => {
    const main = await find_page_window('main');
    await close_page_window(main);
    expect(host.sent('plugin:window|close').map((r) => r.payload)).toEqual([{ label: 'main' }]);
    host.answers['plugin:window|close'] = () => ({ ok: false, body: 'window not found' });
    await expect(close_page_window(create_page_window('gone', { skip: true }))).rejects.toBe('window not found');
  });
});

describe('events', () => {
  test('a lasting listener hears every event until it is stopped', async () => {
    const records = [];
    const stop = await listen_event('tick', (record) => records.push(record.payload), 'manageWindow');
    const [listen] = host.sent('plugin:event|listen');
    expect(listen.payload).toMatchObject({ event: 'tick', target: { kind: 'AnyLabel', label: 'manageWindow' } });
    const handler = listen.payload.handler;
    deliver(handler, { event: 'tick', id: 1, payload: 'a' });
    deliver(handler, { event: 'tick', id: 1, payload: 'b' });
    await stop();
    expect(host.sent('plugin:event|unlisten').map((r) => r.payload)).toEqual([{ event: 'tick', eventId: 1 }]);
    // An event the host had already sent finds no handler any more.
    expect(deliver(handler, { event: 'tick', id: 1, payload: 'c' })).toBe(false);
    expect(records).toEqual(['a', 'b']);
  });

  test('a one-time listener stops itself before its handler runs', async () => {
    const handler = vi.fn(() => {
      expect(host.sent('plugin:event|unlisten')).toHaveLength(1);
    });
    await once_event('ready', handler);
    const [listen] = host.sent('plugin:event|listen');
    expect(listen.payload.target).toEqual({ kind: 'Any' });
    deliver(listen.payload.handler, { event: 'ready', id: 1 });
    deliver(listen.payload.handler, { event: 'ready', id: 1 });
    expect(handler).toHaveBeenCalledOnce();
    expect(host.sent('plugin:event|unlisten').map((r) => r.payload)).toEqual([{ event: 'ready', eventId: 1 }]);
  });

  test('a listen the host refuses frees its handler', async () => {
    host.answers['plugin:event|listen'] = () => ({ ok: false, body: 'Command plugin:event|listen not allowed by ACL' });
    const before = Object.keys(window).filter((k) => /^_\d+$/.test(k)).length;
    await expect(listen_event('tick', () => {})).rejects.toBe('Command plugin:event|listen not allowed by ACL');
    expect(Object.keys(window).filter((k) => /^_\d+$/.test(k)).length).toBe(before);
  });

  test.each([
    ['emit_event', () => emit_event('saved', { n: 1 }), 'plugin:event|emit', { event: 'saved', payload: { n: 1 } }],
    ['emit_event without payload', () => emit_event('saved'), 'plugin:event|emit', { event: 'saved' }],
    [
      'emit_event_to a label',
      () => emit_event_to('main', 'saved', 2),
      'plugin:event|emit_to',
      { target: { kind: 'AnyLabel', label: 'main' }, event: 'saved', payload: 2 },
    ],
    [
      'emit_event_to a target',
      () => emit_event_to({ kind: 'Webview', label: 'w' }, 'saved'),
      'plugin:event|emit_to',
      { target: { kind: 'Webview', label: 'w' }, event: 'saved' },
    ],
    ['unlisten_event', () => unlisten_event('saved', 7), 'plugin:event|unlisten', { event: 'saved', eventId: 7 }],
    [
      'open_with_opener without a program',
      () => open_with_opener('https://www.zolvi.example/signup'),
      'plugin:opener|open_url',
      { url: 'https://www.zolvi.example/signup' },
    ],
    [
      'open_with_opener with a program',
      () => open_with_opener('mailto:a@zolvi.example', 'thunderbird'),
      'plugin:opener|open_url',
      { url: 'mailto:a@zolvi.example', with: 'thunderbird' },
    ],
  ])('%s', async (_name, call, cmd, payload) => {
    await call();
    expect(host.requests.map((r) => [r.cmd, r.payload])).toEqual([[cmd, payload]]);
  });
});

test('the page knows it runs in the shell, and in which window', () => {
  expect(in_shell_marker()).toBe(true);
  expect(page_labels()).toEqual({ window: 'main', webview: 'main' });
});
