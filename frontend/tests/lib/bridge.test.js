// The bridge that the shell injects: reply callbacks, the call operation,
// its queue and argument encoding, and the transport to the host.
import { afterEach, describe, expect, test, vi } from 'vitest';
import { close_pages, open_page, settle, test_key } from './page.js';

afterEach(close_pages);

function callback_names(request) {
  return ['_' + request.callback, '_' + request.error];
}

describe('reply callbacks', () => {
  test.each([
    ['success', { ok: true, body: 'answer' }, 'resolved', 'answer'],
    ['failure', { ok: false, body: 'refused' }, 'rejected', 'refused'],
  ])('after the %s callback ran, neither callback of the call is left', async (_name, reply, state, value) => {
    let release;
    const { win, host } = await open_page({
      answers: {
        'test|cmd': () =>
          new Promise((r) => {
            release = () => r(reply);
          }),
      },
    });
    const call = win.__ZOLVI_BRIDGE__.invoke_command('test|cmd', { a: 1 });
    const [request] = host.requests;
    const names = callback_names(request);
    expect(names.map((n) => typeof win[n])).toEqual(['function', 'function']);
    release();
    const outcome = await call.then(
      (v) => ['resolved', v],
      (e) => ['rejected', e],
    );
    expect(outcome).toEqual([state, value]);
    expect(names.filter((n) => n in win)).toEqual([]);
  });

  test('a one-shot callback runs once; a lasting one runs for every call', async () => {
    const { win } = await open_page();
    const seen = [];
    const bridge = win.__ZOLVI_BRIDGE__;
    const once_id = bridge.register_reply_callback((v) => seen.push(['once', v]), true);
    const lasting_id = bridge.register_reply_callback((v) => seen.push(['lasting', v]), false);
    for (const value of [1, 2]) {
      for (const id of [once_id, lasting_id]) {
        if (typeof win['_' + id] === 'function') win['_' + id](value);
      }
    }
    expect(seen).toEqual([
      ['once', 1],
      ['lasting', 1],
      ['lasting', 2],
    ]);
    const descriptor = Object.getOwnPropertyDescriptor(win, '_' + lasting_id);
    expect([descriptor.writable, descriptor.configurable]).toEqual([false, true]);
  });

  test('ids are unsigned 32-bit numbers from the random source, never one still in use', async () => {
    const { win } = await open_page();
    const draws = [4294967295, 4294967295, 7];
    // This page's own random source; the window's crypto object is shared.
    Object.defineProperty(win, 'crypto', {
      value: {
        getRandomValues: (array) => {
          array[0] = draws.shift();
          return array;
        },
      },
    });
    const bridge = win.__ZOLVI_BRIDGE__;
    expect(bridge.register_reply_callback(() => 'first', false)).toBe(4294967295);
    expect(bridge.register_reply_callback(() => 'second', false)).toBe(7);
    expect(win._4294967295()).toBe('first');
  });
});

describe('invoke_command', () => {
  test('a request carries the command, both ids, the arguments, the headers and the key', async () => {
    const { win, host } = await open_page({ answers: { 'plugin:x|y': null } });
    await win.__ZOLVI_BRIDGE__.invoke_command('plugin:x|y', { a: 'b' }, { headers: { 'X-Trace': 'on' } });
    const [request] = host.requests;
    expect(Object.keys(request).sort()).toEqual(['callback', 'cmd', 'error', 'headers', 'key', 'payload', 'raw']);
    expect(request).toMatchObject({
      cmd: 'plugin:x|y',
      payload: { a: 'b' },
      raw: false,
      headers: { 'X-Trace': 'on' },
      key: test_key,
    });
    expect(request.callback).not.toBe(request.error);
    for (const id of [request.callback, request.error]) {
      expect(Number.isInteger(id) && id >= 0 && id <= 0xffffffff).toBe(true);
    }
  });

  // Each expression is evaluated in the page, so its buffers belong to the page.
  test.each([
    ['no arguments', 'undefined', {}, false],
    [
      'undefined members left out',
      '({ url: "u", with: undefined, deep: { gone: undefined, kept: 0 } })',
      { url: 'u', deep: { kept: 0 } },
      false,
    ],
    [
      'flat members as JSON has them',
      '({ t: "x", n: -1.5, b: false, z: null, gone: undefined })',
      { t: 'x', n: -1.5, b: false, z: null },
      false,
    ],
    ['numbers JSON cannot carry become null', '({ n: NaN, m: -Infinity })', { n: null, m: null }, false],
    ['function members are left out', '({ f() {}, k: 1 })', { k: 1 }, false],
    [
      'an object with its own toJSON is sent as what it gives',
      '({ toJSON() { return { swapped: true }; } })',
      { swapped: true },
      false,
    ],
    ['an object without a prototype', 'Object.assign(Object.create(null), { k: "v" })', { k: 'v' }, false],
    ['a map becomes an object', '({ table: new Map([["a", 1], ["b", [2]]]) })', { table: { a: 1, b: [2] } }, false],
    ['a byte array becomes numbers', '({ bytes: new Uint8Array([0, 255]) })', { bytes: [0, 255] }, false],
    [
      'sizes and positions say what they are',
      '({ size: new __ZOLVI__.dpi.logical_size(3, 4), at: new __ZOLVI__.dpi.physical_position(5, 6) })',
      { size: { Logical: { width: 3, height: 4 } }, at: { Physical: { x: 5, y: 6 } } },
      false,
    ],
    ['a byte buffer travels raw', 'new Uint8Array([1, 2, 3]).buffer', [1, 2, 3], true],
    ['a typed array travels as its own bytes', 'new Uint8Array([9, 1, 2, 9]).subarray(1, 3)', [1, 2], true],
    ['a wider typed array travels as bytes', 'new Uint16Array([0x0102])', [2, 1], true],
    ['a plain array travels raw', '[4, 5, 6]', [4, 5, 6], true],
  ])('%s', async (_name, expression, payload, raw) => {
    const { win, host } = await open_page({ answers: { 'test|cmd': null } });
    win.__probe_args = win.eval(`(${expression})`);
    await win.eval('__ZOLVI_BRIDGE__.invoke_command("test|cmd", __probe_args)');
    const [request] = host.requests;
    expect({ payload: request.payload, raw: request.raw }).toEqual({ payload, raw });
  });

  test('arguments that cannot be encoded fail the call without sending it', async () => {
    const { win, host } = await open_page();
    const cyclic = win.eval('(() => { const o = {}; o.self = o; return o; })()');
    const before = Object.keys(win).filter((k) => /^_\d+$/.test(k));
    await expect(win.__ZOLVI_BRIDGE__.invoke_command('test|cmd', cyclic)).rejects.toThrow();
    expect(host.requests).toEqual([]);
    expect(Object.keys(win).filter((k) => /^_\d+$/.test(k))).toEqual(before);
  });

  test('calls made before the transport exists wait for it and go out in call order', async () => {
    const { win, host } = await open_page({ with_transport: false, answers: { a: 1, b: 2, c: 3 } });
    const bridge = win.__ZOLVI_BRIDGE__;
    const calls = ['a', 'b', 'c'].map((cmd) => bridge.invoke_command(cmd));
    await settle(120);
    expect(host.requests).toEqual([]);
    // The transport arrives late; the queue is looked at every 50 ms.
    let delivered = [];
    Object.defineProperty(bridge, 'transport', {
      value: (request) => {
        delivered.push(request.cmd);
        win['_' + request.callback](request.cmd.toUpperCase());
      },
    });
    expect(await Promise.all(calls)).toEqual(['A', 'B', 'C']);
    expect(delivered).toEqual(['a', 'b', 'c']);
    bridge.invoke_command('d');
    expect(delivered).toEqual(['a', 'b', 'c', 'd']);
  });
});

describe('transport', () => {
  test.each([
    [
      'the handler throws',
      () => {
        throw new Error('handler gone');
      },
      'handler gone',
    ],
    ['the handler rejects', () => Promise.reject(new Error('blocked')), 'blocked'],
    ['the reply has no ok', () => 'nonsense', 'the host sent a reply without "ok"'],
  ])('when %s, the call fails with the reason and a console warning', async (_name, post, reason) => {
    const warn = vi.fn();
    const { win } = await open_page({ answers: { 'test|cmd': post } });
    win.console.warn = warn;
    await expect(win.__ZOLVI_BRIDGE__.invoke_command('test|cmd')).rejects.toBe(reason);
    expect(warn).toHaveBeenCalledOnce();
  });

  test('an answer whose callback is gone is dropped with a warning', async () => {
    const warn = vi.fn();
    let release;
    const { win, host } = await open_page({
      answers: {
        'test|cmd': () =>
          new Promise((r) => {
            release = r;
          }),
      },
    });
    win.console.warn = warn;
    win.__ZOLVI_BRIDGE__.invoke_command('test|cmd');
    // As after a reload: the page's callbacks are gone when the answer comes.
    for (const name of callback_names(host.requests[0])) win.eval(`delete window.${name}`);
    release({ ok: true, body: 1 });
    await settle(20);
    expect(warn).toHaveBeenCalledOnce();
    expect(String(warn.mock.calls[0][0])).toContain('_' + host.requests[0].callback);
  });

  test("the page's half never holds the key, whatever built-ins the page replaces", async () => {
    const { win, host } = await open_page({ answers: { 'test|cmd': 5 } });
    const seen = [];
    win.eval(`
      JSON.stringify = function () { return '{}'; };
      CustomEvent = function () { throw new Error('replaced'); };
      EventTarget.prototype.dispatchEvent = function () { return true; };
    `);
    win.document.addEventListener('zolvi:call', (event) => seen.push(String(event.detail)), true);
    win.document.addEventListener('zolvi:reply', (event) => seen.push(String(event.detail)), true);
    expect(await win.__ZOLVI_BRIDGE__.invoke_command('test|cmd', { a: 1 })).toBe(5);
    expect(seen.length).toBe(2);
    for (const text of seen) expect(text).not.toContain(test_key);
    // The page's own JSON.stringify shaped its arguments; only the host adds the key.
    expect(host.requests[0]).toMatchObject({ cmd: 'test|cmd', key: test_key });
    // One opening, with a token of 32 hex digits, before any call.
    expect(host.openings).toHaveLength(1);
    expect(host.openings[0].token).toMatch(/^[0-9a-f]{32}$/);
  });

  test('the handler is taken before page scripts run, so a page cannot read the key', async () => {
    const { win, host } = await open_page({ answers: { 'test|cmd': null } });
    const spy = vi.fn();
    win.webkit = { messageHandlers: { zolvi: { postMessage: spy } } };
    await win.__ZOLVI_BRIDGE__.invoke_command('test|cmd');
    expect(spy).not.toHaveBeenCalled();
    expect(host.requests).toHaveLength(1);
  });
});

describe('page globals', () => {
  test('the marker, the bridge and the labels are read-only', async () => {
    const { win } = await open_page({ labels: { window: 'manageWindow', webview: 'manageWindow' } });
    expect(win.__ZOLVI_SHELL__).toBe(true);
    win.eval('window.__ZOLVI_SHELL__ = false; window.__ZOLVI_BRIDGE__ = null;');
    expect(win.__ZOLVI_SHELL__).toBe(true);
    expect(win.__ZOLVI_BRIDGE__.plugin_values).toEqual({});
    expect(win.__ZOLVI_BRIDGE__.page_labels).toEqual({ window: 'manageWindow', webview: 'manageWindow' });
    expect(Object.isFrozen(win.__ZOLVI_BRIDGE__.page_labels)).toBe(true);
  });

  test('without the global page API there is no page API, and the bridge still works', async () => {
    const { win, host } = await open_page({
      global_page_api: false,
      answers: { 'plugin:window|get_all_windows': ['main'] },
    });
    expect('__ZOLVI__' in win).toBe(false);
    expect(await win.__ZOLVI_BRIDGE__.invoke_command('plugin:window|get_all_windows')).toEqual(['main']);
    expect(host.requests).toHaveLength(1);
  });
});
