// The welcome page in Debian's Chromium, as the main window would show it: the
// built page served on the program's own origin, the configuration host and
// the shell's bridge stood in for, and the page's clock in the test's hands.
import { readFile, mkdtemp } from 'node:fs/promises'
import os from 'node:os'
import path from 'node:path'
import { execFileSync } from 'node:child_process'
import { fileURLToPath } from 'node:url'
import { launch_chromium } from './chromium.mjs'

const frontend_dir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..')

export const page_origin = 'http://zolvi.localhost'
export const config_host = process.env.ZOLVI_CONFIG_HOST || 'config.zolvi.example'
export const default_signup_url = process.env.ZOLVI_SIGNUP_URL || 'https://www.zolvi.example/invite/000000'
export const config_path = '/configs/zolviconfig_g8d6g68g.js'
// The page's clock starts here and stands still unless a test moves it.
export const start_time = Date.UTC(2026, 0, 2, 3, 4, 5, 678)

let dist_promise = null
let browser_promise = null

function browser() {
  if (browser_promise === null) browser_promise = launch_chromium()
  return browser_promise
}

export async function close_browser() {
  if (browser_promise !== null) await (await browser_promise).close()
  browser_promise = null
}

// The page the C++ build embedded when CTest runs us, else a build of our own
// with the same settings.
function dist_dir() {
  if (dist_promise === null) {
    dist_promise = (async () => {
      if (process.env.ZOLVI_FRONTEND_DIST) {
        return process.env.ZOLVI_FRONTEND_DIST
      }
      const out = await mkdtemp(path.join(os.tmpdir(), 'zolvi-welcome-dist-'))
      execFileSync('npx', ['--no-install', 'vite', 'build', '--logLevel', 'error', '--outDir', out], {
        cwd: frontend_dir,
        stdio: 'inherit',
        env: { ...process.env, ZOLVI_CONFIG_HOST: config_host, ZOLVI_SIGNUP_URL: default_signup_url },
      })
      return out
    })()
  }
  return dist_promise
}

const content_types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
}

export function config_json(body, extra_headers = {}) {
  return {
    status: 200,
    contentType: 'application/json',
    headers: { 'Access-Control-Allow-Origin': '*', ...extra_headers },
    body: typeof body === 'string' ? body : JSON.stringify(body),
  }
}

export const sample_config = {
  manage_url: 'https://manage.zolvi.example/login',
  chat_url: 'https://chat.zolvi.example/',
  registe_url: 'https://www.zolvi.example/invite/314159',
}

// Default answers of the stand-in bridge, by command key: what a shell with
// the windows main and the new one would answer.
const default_answers = {
  'plugin:webview|create_webview_window': { ok: true, body: null },
  'plugin:window|get_all_windows': { ok: true, body: ['main', 'manageWindow', 'chatwindow'] },
  'plugin:window|close': { ok: true, body: null },
  'plugin:opener|open_url': { ok: true, body: null },
}

// Stands in for the shell's bridge: records every call as the host would see
// its arguments (JSON, undefined members left out) and answers from a table.
function install_bridge(answers) {
  window.__bridge_calls = []
  window.__bridge_answers = answers
  const bridge = {
    page_labels: { window: 'main', webview: 'main' },
    plugin_values: {},
    invoke_command(cmd, args = {}, _options = undefined) {
      window.__bridge_calls.push({ cmd, args: JSON.parse(JSON.stringify(args)) })
      const answer = window.__bridge_answers[cmd]
      if (answer === undefined) {
        return Promise.reject(`Command ${cmd} not found`)
      }
      return answer.ok ? Promise.resolve(answer.body) : Promise.reject(answer.body)
    },
    register_reply_callback() {
      throw new Error('the welcome page registers no reply callback of its own')
    },
  }
  Object.defineProperty(window, '__ZOLVI_BRIDGE__', { value: bridge })
  Object.defineProperty(window, '__ZOLVI_SHELL__', { value: true })
  // Counts finished requests after the page's own handlers have run: loadend
  // comes after load and error, in which jQuery settles the request.
  window.__requests_done = 0
  const send = XMLHttpRequest.prototype.send
  XMLHttpRequest.prototype.send = function (...args) {
    this.addEventListener('loadend', () => {
      window.__requests_done += 1
    })
    return send.apply(this, args)
  }
}

// Opens the welcome page. `config` answers each configuration request (a
// playwright route handler); `answers` overrides the bridge's answers
// ({ok, body} by command key).
export async function open_welcome({ config, answers = {}, color_scheme = 'light', clock = true } = {}) {
  const dist = await dist_dir()
  const context = await (
    await browser()
  ).newContext({
    viewport: { width: 900, height: 600 },
    colorScheme: color_scheme,
  })
  const page = await context.newPage()
  const session = {
    page,
    config_requests: [],
    console: [],
    // Requests still held by a test are dropped with their context.
    close: () => context.close(),
  }
  // A line is recorded only once its values have come out of the page, so a
  // test that finds it never sees it half filled.
  page.on('console', async (message) => {
    const values = []
    for (const arg of message.args()) {
      values.push(await arg.jsonValue().catch(() => undefined))
    }
    session.console.push({ type: message.type(), text: message.text(), values })
  })
  page.on('pageerror', (failure) => session.console.push({ type: 'pageerror', text: String(failure), values: [] }))
  // Nothing may leave the machine: what no route below answers is refused.
  await context.route('**/*', (route) => route.abort('addressunreachable'))
  await context.route(`${page_origin}/**`, async (route) => {
    let file = new URL(route.request().url()).pathname
    if (file === '/') file = '/index.html'
    try {
      const body = await readFile(path.join(dist, file))
      await route.fulfill({ status: 200, contentType: content_types[path.extname(file)], body })
    } catch {
      await route.fulfill({ status: 404, body: 'not found' })
    }
  })
  await context.route(`https://${config_host}/**`, (route) => {
    session.config_requests.push(route.request().url())
    return config(route, session.config_requests.length)
  })
  await context.addInitScript(install_bridge, { ...default_answers, ...answers })
  if (clock) {
    await page.clock.install({ time: start_time - 60000 })
    await page.clock.pauseAt(start_time)
  }
  await page.goto(`${page_origin}/index.html`)
  await page.locator('main.container').waitFor()
  return session
}

export function bridge_calls(page) {
  return page.evaluate(() => window.__bridge_calls)
}

// Waits until `count` configuration requests have been settled by the page.
export async function settled_requests(page, count) {
  await page.waitForFunction((n) => window.__requests_done >= n, count, { polling: 20, timeout: 10000 })
}

export function config_url(time) {
  return `https://${config_host}${config_path}?time=${time}`
}
