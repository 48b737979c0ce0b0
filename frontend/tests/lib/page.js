// A page of the shell for the tests: a fresh happy-dom window with the
// start-up scripts of the shell run into it in their order, and a stand-in
// host behind the message handler that records every request.
import { readFile, mkdtemp } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { Window } from 'happy-dom';
import { build_page_scripts, page_scripts as listed_scripts } from '../../shell/build.mjs';

let scripts_promise = null;

// The scripts the C++ build embedded when CTest runs us, else a fresh build.
async function load_scripts() {
  let dir = process.env.ZOLVI_PAGE_SCRIPTS_DIR;
  if (!dir) {
    dir = await mkdtemp(path.join(os.tmpdir(), 'zolvi-page-scripts-'));
    await build_page_scripts(dir);
  }
  const texts = {};
  for (const { name } of listed_scripts) {
    texts[name] = await readFile(path.join(dir, `${name}.js`), 'utf8');
  }
  return texts;
}

export function page_scripts() {
  if (scripts_promise === null) {
    scripts_promise = load_scripts();
  }
  return scripts_promise;
}

export const test_key = 'k3y-of-this-run:0123';
export const test_os_values = {
  eol: '\n',
  os_type: 'linux',
  platform: 'linux',
  family: 'unix',
  version: '12',
  arch: 'x86_64',
  exe_extension: '',
};
export const test_path_values = { sep: '/', delimiter: ':' };

export function fill(text, values) {
  let out = text;
  for (const [slot, value] of Object.entries(values)) {
    if (!out.includes(slot)) {
      throw new Error(`no slot ${slot}`);
    }
    out = out.split(slot).join(JSON.stringify(value));
  }
  return out;
}

// A stand-in host: answers by command key from `answers` (a function of the
// request giving {ok, body}, or a value taken as success); unknown keys fail
// like the host's not-found answer. Like the host it reads each message as the
// key, the page load's token and the call's JSON text; a message with nothing
// after the token opens the page's channel. `requests` holds the calls with
// the key they came with.
export function make_host(answers = {}) {
  const host = {
    requests: [],
    openings: [],
    answers,
    handler: {
      postMessage(sent) {
        const key = sent.slice(0, 20);
        const token = sent.slice(20, 52);
        const body = sent.slice(52);
        if (body === '') {
          host.openings.push({ key, token });
          return Promise.resolve(null);
        }
        const as_text = true;
        const message = { ...JSON.parse(body), key };
        host.requests.push(message);
        const answer = host.answers[message.cmd];
        const reply =
          answer === undefined
            ? { ok: false, body: `Command ${message.cmd} not found` }
            : typeof answer === 'function'
              ? answer(message)
              : { ok: true, body: answer };
        return Promise.resolve(reply).then((r) =>
          as_text && r !== null && typeof r === 'object' ? JSON.stringify(r) : r,
        );
      },
    },
    sent(cmd) {
      return host.requests.filter((request) => request.cmd === cmd);
    },
  };
  return host;
}

// Runs the start-up scripts of the given steps into `win` (a fresh happy-dom
// window, or the test file's own global window).
export async function run_startup(win, host, options = {}) {
  const {
    labels = { window: 'main', webview: 'main' },
    with_transport = true,
    global_page_api = true,
    // The path plug-in's script is run only when asked for ('path'): most tests
    // give the values they want through plugin_values.
    plugins = ['os', 'dialog', 'opener'],
    plugin_page_scripts = true,
    protocol_form = 'own_scheme',
    plugin_values = undefined,
  } = options;
  const s = await page_scripts();
  const run = (text) => win.eval(text);
  if (host) {
    win.webkit = { messageHandlers: { zolvi: host.handler } };
  }
  run(s.marker_and_bridge);
  if (with_transport) {
    run(s.transport);
    // The shell's own world is a world apart in the web view; here it shares
    // the test page's.
    if (host) run(fill(s.transport_world, { __ZOLVI_PAGE_CALL_KEY__: test_key, __ZOLVI_MESSAGE_HANDLER__: 'zolvi' }));
  }
  run(fill(s.page_labels, { __ZOLVI_WINDOW_LABEL__: labels.window, __ZOLVI_WEBVIEW_LABEL__: labels.webview }));
  run(fill(s.core_bridge, { __ZOLVI_PROTOCOL_FORM__: protocol_form }));
  if (global_page_api) {
    run(s.page_api);
  }
  if (plugin_values) {
    // What the shell's built-in plug-ins put there in their own start-up scripts.
    Object.assign(win.__ZOLVI_BRIDGE__.plugin_values, plugin_values);
  }
  for (const plugin of plugins) {
    if (plugin === 'path') run(fill(s.path_startup, { __ZOLVI_PATH_VALUES__: test_path_values }));
    if (plugin === 'os') run(fill(s.os_startup, { __ZOLVI_OS_VALUES__: test_os_values }));
    if (plugin === 'dialog') run(s.dialog_startup);
    if (plugin === 'opener') run(s.opener_startup);
  }
  if (plugin_page_scripts) {
    for (const { name, kind } of listed_scripts) {
      if (kind === 'page_script') run(s[name]);
    }
  }
  return win;
}

const open_windows = [];

export async function open_page(options = {}) {
  const { url = 'zolvi://localhost/index.html', answers = {} } = options;
  const win = new Window({
    url,
    // A test page never leaves this process: clicks that the shell leaves to
    // the web view must not load anything.
    settings: {
      disableJavaScriptFileLoading: true,
      navigation: {
        disableMainFrameNavigation: true,
        disableChildFrameNavigation: true,
        disableChildPageNavigation: true,
      },
    },
  });
  open_windows.push(win);
  const host = make_host(answers);
  await run_startup(win, host, options);
  return { win, host };
}

export async function close_pages() {
  while (open_windows.length > 0) {
    await open_windows.pop().happyDOM.close();
  }
}

// Lets every pending promise job and timer of at most `ms` run.
export function settle(ms = 0) {
  return new Promise((resolve) => setTimeout(resolve, ms));
}
