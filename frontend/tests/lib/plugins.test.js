// The plug-ins' scripts: their page-API namespaces, and their start-up
// scripts (system values, the page's alert and confirm, link clicks).
import { afterEach, describe, expect, test } from 'vitest';
import { close_pages, open_page, settle, test_os_values } from './page.js';

afterEach(close_pages);

const namespaces = ['dialog', 'opener', 'os'];

describe('plug-in page scripts', () => {
  test('without the page API they add nothing', async () => {
    const { win } = await open_page({ global_page_api: false });
    expect('__ZOLVI__' in win).toBe(false);
    expect(Object.keys(win).filter((k) => k.startsWith('__ZOLVI_PLUGIN_'))).toEqual([]);
  });

  test('with it each adds a fixed, hidden namespace', async () => {
    const { win } = await open_page();
    for (const name of namespaces) {
      const descriptor = Object.getOwnPropertyDescriptor(win.__ZOLVI__, name);
      expect([descriptor.writable, descriptor.enumerable, descriptor.configurable]).toEqual([false, false, false]);
      expect(win[`__ZOLVI_PLUGIN_${name.toUpperCase()}__`]).toBe(descriptor.value);
    }
    expect(Object.keys(win.__ZOLVI__).sort()).toEqual([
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
    ]);
  });

  // Each row: the call made in the page, the command and the arguments sent.
  test.each([
    ['ask with a title', 'dialog.ask("Go on?", "Zolvi")', 'plugin:dialog|ask', { message: 'Go on?', title: 'Zolvi' }],
    [
      'ask with options',
      'dialog.ask(42, { title: 7, kind: "warning", okLabel: "Yes!", cancelLabel: "No!" })',
      'plugin:dialog|ask',
      { message: '42', title: '7', kind: 'warning', yesButtonLabel: 'Yes!', noButtonLabel: 'No!' },
    ],
    [
      'confirm with options',
      'dialog.confirm("Sure?", { okLabel: "OK", cancelLabel: "Back" })',
      'plugin:dialog|confirm',
      { message: 'Sure?', okButtonLabel: 'OK', cancelButtonLabel: 'Back' },
    ],
    [
      'message with options',
      'dialog.message("Done", { kind: "info", okLabel: "Fine", cancelLabel: "unused" })',
      'plugin:dialog|message',
      { message: 'Done', kind: 'info', okButtonLabel: 'Fine' },
    ],
    ['open without options', 'dialog.open()', 'plugin:dialog|open', { options: {} }],
    [
      'save with options',
      'dialog.save({ defaultPath: "a.txt" })',
      'plugin:dialog|save',
      { options: { defaultPath: 'a.txt' } },
    ],
    ['open a path', 'opener.open_path("/tmp/a.txt")', 'plugin:opener|open_path', { path: '/tmp/a.txt' }],
    [
      'open an address with a program',
      'opener.open_url("https://zolvi.example/", "firefox")',
      'plugin:opener|open_url',
      { url: 'https://zolvi.example/', with: 'firefox' },
    ],
    [
      'show an item in its folder',
      'opener.reveal_item_in_dir("/tmp/a.txt")',
      'plugin:opener|reveal_item_in_dir',
      { path: '/tmp/a.txt' },
    ],
    ['host name', 'os.hostname()', 'plugin:os|hostname', {}],
    ['locale', 'os.locale()', 'plugin:os|locale', {}],
  ])('%s', async (_name, call, cmd, payload) => {
    const { win, host } = await open_page({ answers: { [cmd]: 'answer' } });
    await win.eval(`__ZOLVI__.${call}`);
    expect(host.requests.map((r) => [r.cmd, r.payload])).toEqual([[cmd, payload]]);
  });

  test("answers: boxes and dialogs pass on the host's, the message box and the openers give nothing", async () => {
    const commands = ['ask', 'confirm', 'message', 'open', 'save']
      .map((c) => `plugin:dialog|${c}`)
      .concat(['open_path', 'open_url', 'reveal_item_in_dir'].map((c) => `plugin:opener|${c}`));
    const { win } = await open_page({ answers: Object.fromEntries(commands.map((c) => [c, 'host answer'])) });
    const calls = [
      'dialog.ask("q")',
      'dialog.confirm("q")',
      'dialog.message("m")',
      'dialog.open()',
      'dialog.save()',
      'opener.open_path("/a")',
      'opener.open_url("https://a.example/")',
      'opener.reveal_item_in_dir("/a")',
    ];
    const answers = await Promise.all(calls.map((call) => win.eval(`__ZOLVI__.${call}`)));
    expect(answers).toEqual([
      'host answer',
      'host answer',
      undefined,
      'host answer',
      'host answer',
      undefined,
      undefined,
      'host answer',
    ]);
  });

  test('the file dialogs freeze the options they were given', async () => {
    const { win } = await open_page({ answers: { 'plugin:dialog|open': null } });
    await win.eval('window.__probe = { multiple: true }; __ZOLVI__.dialog.open(window.__probe)');
    expect(win.eval('Object.isFrozen(window.__probe)')).toBe(true);
  });

  test("refusals reach the caller with the host's text", async () => {
    const refused = (cmd) => () => ({ ok: false, body: `Command ${cmd} not allowed by ACL` });
    const { win } = await open_page({
      answers: {
        'plugin:os|hostname': refused('plugin:os|hostname'),
        'plugin:opener|open_path': refused('plugin:opener|open_path'),
      },
    });
    await expect(win.eval('__ZOLVI__.os.hostname()')).rejects.toBe('Command plugin:os|hostname not allowed by ACL');
    await expect(win.eval('__ZOLVI__.opener.open_path("/etc")')).rejects.toBe(
      'Command plugin:opener|open_path not allowed by ACL',
    );
  });

  test('the system readers answer at once from the values the host wrote in', async () => {
    const { win, host } = await open_page();
    const read = Object.fromEntries(
      ['arch', 'eol', 'exe_extension', 'family', 'platform', 'os_type', 'version'].map((field) => [
        field,
        win.eval(`__ZOLVI__.os.${field}()`),
      ]),
    );
    expect(read).toEqual(test_os_values);
    expect(host.requests).toEqual([]);
    win.eval('window.__ZOLVI_OS__ = null; __ZOLVI_OS__.arch = "arm"');
    expect(win.eval('__ZOLVI__.os.arch()')).toBe('x86_64');
  });
});

describe("the page's alert and confirm", () => {
  test('alert shows the message box and returns nothing', async () => {
    const { win, host } = await open_page({ answers: { 'plugin:dialog|message': null } });
    expect(win.eval('alert("Saved"); alert(); alert(3)')).toBeUndefined();
    expect(host.requests.map((r) => [r.cmd, r.payload])).toEqual([
      ['plugin:dialog|message', { message: 'Saved' }],
      ['plugin:dialog|message', { message: '' }],
      ['plugin:dialog|message', { message: '3' }],
    ]);
  });

  test.each([true, false])('confirm answers %s later, through a promise', async (choice) => {
    const { win, host } = await open_page({ answers: { 'plugin:dialog|confirm': choice } });
    const answer = win.eval('confirm("Close?")');
    expect(typeof answer.then).toBe('function');
    expect(await answer).toBe(choice);
    expect(host.requests.map((r) => [r.cmd, r.payload])).toEqual([['plugin:dialog|confirm', { message: 'Close?' }]]);
  });
});

describe('link clicks', () => {
  // Each row: the page, the link, the click; whether the opener gets it.
  const other = 'https://chat.zolvi.example/room?id=1';
  test.each([
    ['target _blank to another origin', {}, { href: other, target: '_blank' }, {}, other],
    ['target _BLANK in capitals', {}, { href: other, target: '_BLANK' }, {}, other],
    ['Ctrl held', {}, { href: other }, { ctrlKey: true }, other],
    ['Shift held', {}, { href: other }, { shiftKey: true }, other],
    ['from the local origin', { url: 'zolvi://localhost/index.html' }, { href: other, target: '_blank' }, {}, other],
    [
      'a relative address resolved against the page',
      { url: 'https://chat.zolvi.example/' },
      { href: '//www.zolvi.example/x', target: '_blank' },
      {},
      'https://www.zolvi.example/x',
    ],
    ['a click on an element inside the link', {}, { href: other, target: '_blank', inner: true }, {}, other],
    ['mailto', {}, { href: 'mailto:help@zolvi.example', target: '_blank' }, {}, 'mailto:help@zolvi.example'],
    // Neither opaque origin equals the other.
    [
      'mailto from the local origin',
      { url: 'zolvi://localhost/index.html' },
      { href: 'mailto:help@zolvi.example', target: '_blank' },
      {},
      'mailto:help@zolvi.example',
    ],
    ['tel with Ctrl', {}, { href: 'tel:+861234' }, { ctrlKey: true }, 'tel:+861234'],
    ['an image-map area', {}, { href: other, target: '_blank', tag: 'area' }, {}, other],
    ['no new window and no key', {}, { href: other }, {}, null],
    ['another target name', {}, { href: other, target: 'side' }, {}, null],
    ["the page's own origin", {}, { href: 'https://manage.zolvi.example/next', target: '_blank' }, {}, null],
    ['Meta held', {}, { href: other, target: '_blank' }, { metaKey: true }, null],
    ['Alt held', {}, { href: other, target: '_blank' }, { altKey: true }, null],
    ['not the primary button', {}, { href: other, target: '_blank' }, { button: 1 }, null],
    ['a link without an address', {}, { target: '_blank' }, {}, null],
    ['another scheme', {}, { href: 'ftp://files.zolvi.example/a', target: '_blank' }, {}, null],
    ['a script address', {}, { href: 'javascript:void 0', target: '_blank' }, {}, null],
    ['already cancelled by the page', {}, { href: other, target: '_blank', page_cancels: true }, {}, null],
  ])('%s', async (_name, page, link, click, opened) => {
    const { win, host } = await open_page({
      url: 'https://manage.zolvi.example/index.html',
      ...page,
      answers: { 'plugin:opener|open_url': null },
    });
    const doc = win.document;
    const element = doc.createElement(link.tag || 'a');
    if (link.href !== undefined) element.setAttribute('href', link.href);
    if (link.target !== undefined) element.setAttribute('target', link.target);
    let clicked = element;
    if (link.inner) {
      clicked = doc.createElement('span');
      element.appendChild(clicked);
    }
    doc.body.appendChild(element);
    if (link.page_cancels) element.addEventListener('click', (e) => e.preventDefault());
    // Registered after the shell's listener, so it sees what the shell did;
    // it then stops the test page from following any link.
    let prevented = null;
    win.addEventListener('click', (e) => {
      prevented = e.defaultPrevented;
      e.preventDefault();
    });
    clicked.dispatchEvent(
      new win.MouseEvent('click', { bubbles: true, cancelable: true, composed: true, button: 0, ...click }),
    );
    await settle();
    expect(host.sent('plugin:opener|open_url').map((r) => r.payload)).toEqual(opened === null ? [] : [{ url: opened }]);
    expect(prevented).toBe(opened !== null || Boolean(link.page_cancels));
  });
});
