// The welcome page's behaviour and layout in Chromium.
import { after, test as node_test, describe } from 'node:test'
import assert from 'node:assert/strict'
import { mkdir, copyFile, readFile } from 'node:fs/promises'
import os from 'node:os'
import path from 'node:path'
import { fileURLToPath } from 'node:url'
import {
  bridge_calls,
  close_browser,
  config_json,
  config_url,
  default_signup_url,
  open_welcome,
  sample_config,
  settled_requests,
  start_time,
} from './page.mjs'

const here = path.dirname(fileURLToPath(import.meta.url))

after(close_browser)

// Every case is bounded; one Chromium serves them all, one context each.
const test = (name, body) => node_test(name, { timeout: 60000 }, body)
const retry_delay = 5000

async function with_welcome(options, body) {
  const session = await open_welcome(options)
  try {
    await body(session)
  } finally {
    await session.close()
  }
}

const loading = (page) => page.locator('.loading')

function commands(calls) {
  return calls.map((call) => call.cmd)
}

// Lets the page run whatever the last answer started (the bridge's promises
// settle in microtasks and the outcome handlers chain a few of them).
async function settle(page) {
  await page.evaluate(() => new Promise((resolve) => queueMicrotask(resolve)))
  await page.evaluate(() => Promise.resolve())
}

async function wait_until(predicate, what) {
  const deadline = Date.now() + 5000
  while (!predicate()) {
    if (Date.now() > deadline) assert.fail(`timed out waiting for ${what}`)
    await new Promise((resolve) => setTimeout(resolve, 20))
  }
}

async function wait_for_console(session, predicate, what) {
  const deadline = Date.now() + 5000
  while (Date.now() < deadline) {
    const found = session.console.find(predicate)
    if (found) return found
    await new Promise((resolve) => setTimeout(resolve, 20))
  }
  assert.fail(`no console line ${what}; seen: ${JSON.stringify(session.console)}`)
}

describe('the configuration request', () => {
  test('asks once at mount, shows the indicator until the answer is applied, and never asks again', async () => {
    let release
    const held = new Promise((resolve) => {
      release = resolve
    })
    await with_welcome({ config: async (route) => route.fulfill(await held) }, async (session) => {
      const { page } = session
      await loading(page).waitFor()
      assert.equal(await loading(page).textContent(), '系统初始化中')
      assert.deepEqual(session.config_requests, [config_url(start_time)])
      // A request under way is never timed out or doubled.
      await page.clock.runFor(3 * retry_delay)
      assert.equal(session.config_requests.length, 1)
      assert.equal(await loading(page).count(), 1)

      release(config_json({ ...sample_config, other: 'ignored' }))
      await loading(page).waitFor({ state: 'detached' })
      await page.clock.runFor(3 * retry_delay)
      assert.equal(session.config_requests.length, 1)
      assert.deepEqual(session.console, [])
    })
  })

  // Each failure arms one retry 5,000 ms after it; the last answer succeeds.
  const failures = [
    ['a refused connection', (route) => route.abort('connectionrefused')],
    ['status 404', (route) => route.fulfill({ ...config_json(sample_config), status: 404 })],
    ['status 500', (route) => route.fulfill({ ...config_json(sample_config), status: 500 })],
    ['status 200 with an HTML body', (route) =>
      route.fulfill(config_json('<!doctype html><title>oops</title><p>error</p>', { 'Content-Type': 'text/html' }))],
    // A success that carries no configuration at all.
    ['status 204 with no body', (route) => route.fulfill({ ...config_json(''), status: 204 })],
    ['status 200 with the body null', (route) => route.fulfill(config_json('null'))],
  ]
  for (const [name, fail] of failures) {
    test(`retries 5,000 ms after ${name}`, async () => {
      await with_welcome(
        { config: (route, n) => (n <= 2 ? fail(route) : route.fulfill(config_json(sample_config))) },
        async (session) => {
          const { page } = session
          for (const attempt of [1, 2]) {
            await settled_requests(page, attempt)
            await page.clock.runFor(retry_delay - 1)
            assert.equal(session.config_requests.length, attempt, 'no retry before 5,000 ms')
            assert.equal(await loading(page).count(), 1)
            await page.clock.runFor(1)
            await wait_until(() => session.config_requests.length === attempt + 1, 'the retry')
          }
          assert.deepEqual(session.config_requests, [
            config_url(start_time),
            config_url(start_time + retry_delay),
            config_url(start_time + 2 * retry_delay),
          ])
          await loading(page).waitFor({ state: 'detached' })
          // Failures are silent: the page itself writes nothing.
          assert.deepEqual(
            session.console.filter((line) => line.type !== 'error' || !/Failed to load|CORS|ERR_/.test(line.text)),
            [],
          )
        },
      )
    })
  }

  test('an answer it cannot apply keeps what was applied, logs the failure and stops', async () => {
    // A value with no usable text form makes the second step throw.
    const body = '{"manage_url":"https://manage.zolvi.example/","chat_url":{"toString":1,"valueOf":1}}'
    await with_welcome({ config: (route) => route.fulfill(config_json(body)) }, async (session) => {
      const { page } = session
      const line = await wait_for_console(session, (l) => l.type === 'error', 'with the failure')
      assert.equal(line.values[0], '加载配置信息失败')
      assert.match(line.text, /^加载配置信息失败 TypeError/)
      assert.equal(await loading(page).count(), 1)
      await page.clock.runFor(3 * retry_delay)
      assert.equal(session.config_requests.length, 1)

      // The manage address was set before the failure; the chat one stays empty.
      await page.getByRole('button', { name: '管理端登录' }).click()
      await page.getByRole('button', { name: '私信端登录' }).click()
      await page.locator('.el-notification').waitFor()
      const calls = await bridge_calls(page)
      assert.equal(calls[0].cmd, 'plugin:webview|create_webview_window')
      assert.equal(calls[0].args.options.url, `https://manage.zolvi.example/?time=${start_time}`)
      assert.equal(calls.filter((c) => c.cmd === 'plugin:webview|create_webview_window').length, 1)
    })
  })
})

describe('the addresses taken from the answer', () => {
  const signups = [
    ['missing', {}, default_signup_url],
    ['null', { registe_url: null }, default_signup_url],
    ['empty', { registe_url: '' }, default_signup_url],
    ['false', { registe_url: false }, default_signup_url],
    ['0', { registe_url: 0 }, default_signup_url],
    ['given', { registe_url: 'https://www.zolvi.example/invite/271828' }, 'https://www.zolvi.example/invite/271828'],
  ]
  for (const [name, extra, expected] of signups) {
    test(`the sign-up address when registe_url is ${name}`, async () => {
      const answer = { manage_url: 'https://m.example/', chat_url: 'https://c.example/', ...extra }
      await with_welcome({ config: (route) => route.fulfill(config_json(answer)) }, async (session) => {
        const { page } = session
        await loading(page).waitFor({ state: 'detached' })
        await page.getByRole('button', { name: '没有账号？点击申请试用' }).click()
        await page.waitForFunction(() => window.__bridge_calls.length > 0)
        // No program named: only the address goes out.
        assert.deepEqual(await bridge_calls(page), [{ cmd: 'plugin:opener|open_url', args: { url: expected } }])
      })
    })
  }

  const logins = [
    ['管理端登录', 'manageWindow', 'Zolvi管理后台', 'https://manage.zolvi.example/login?tenant=7#start'],
    ['私信端登录', 'chatwindow', 'Zolvi客服', 'https://chat.zolvi.example/'],
  ]
  for (const [button, label, title, configured] of logins) {
    test(`"${button}" opens ${label} on its address with the time appended, then closes main`, async () => {
      const answer = { manage_url: logins[0][3], chat_url: logins[1][3] }
      await with_welcome({ config: (route) => route.fulfill(config_json(answer)) }, async (session) => {
        const { page } = session
        await loading(page).waitFor({ state: 'detached' })
        // A click long after the answer still carries the answer's time.
        await page.clock.runFor(60000)
        await page.getByRole('button', { name: button }).click()
        const line = await wait_for_console(session, (l) => l.type === 'log', '1')
        assert.deepEqual(line.values, [1])
        assert.deepEqual(await bridge_calls(page), [
          {
            cmd: 'plugin:webview|create_webview_window',
            args: {
              options: {
                url: `${configured}?time=${start_time}`,
                center: true,
                title,
                devtools: false,
                width: 900,
                height: 600,
                label,
              },
            },
          },
          { cmd: 'plugin:window|get_all_windows', args: {} },
          { cmd: 'plugin:window|close', args: { label: 'main' } },
        ])
      })
    })
  }

  test('a refused window writes 2 and the record, and closes nothing', async () => {
    const refusal = 'a webview with label `manageWindow` already exists'
    await with_welcome(
      {
        config: (route) => route.fulfill(config_json(sample_config)),
        answers: { 'plugin:webview|create_webview_window': { ok: false, body: refusal } },
      },
      async (session) => {
        const { page } = session
        await loading(page).waitFor({ state: 'detached' })
        await page.getByRole('button', { name: '管理端登录' }).click()
        const line = await wait_for_console(session, (l) => l.type === 'log', '2')
        assert.deepEqual(line.values, [2, { event: 'zolvi://error', id: -1, payload: refusal }])
        // The button stays usable: a second click sends a second request.
        await page.getByRole('button', { name: '管理端登录' }).click()
        await page.waitForFunction(() => window.__bridge_calls.length === 2)
        await settle(page)
        assert.deepEqual(commands(await bridge_calls(page)), [
          'plugin:webview|create_webview_window',
          'plugin:webview|create_webview_window',
        ])
      },
    )
  })

  test('main missing from the window list: nothing is closed, 1 is written', async () => {
    await with_welcome(
      {
        config: (route) => route.fulfill(config_json(sample_config)),
        answers: { 'plugin:window|get_all_windows': { ok: true, body: ['Main', 'chatwindow'] } },
      },
      async (session) => {
        const { page } = session
        await loading(page).waitFor({ state: 'detached' })
        await page.getByRole('button', { name: '私信端登录' }).click()
        await wait_for_console(session, (l) => l.type === 'log', '1')
        assert.deepEqual(commands(await bridge_calls(page)), [
          'plugin:webview|create_webview_window',
          'plugin:window|get_all_windows',
        ])
      },
    )
  })

  test('closing main refused: the handler stops without writing 1', async () => {
    await with_welcome(
      {
        config: (route) => route.fulfill(config_json(sample_config)),
        answers: { 'plugin:window|close': { ok: false, body: 'window not found' } },
      },
      async (session) => {
        const { page } = session
        await loading(page).waitFor({ state: 'detached' })
        await page.getByRole('button', { name: '管理端登录' }).click()
        await wait_for_console(session, (l) => l.type === 'pageerror', 'with the unhandled refusal')
        assert.equal(session.console.filter((l) => l.type === 'log').length, 0)
      },
    )
  })
})

describe('clicks before the configuration has arrived', () => {
  const never = () => new Promise(() => {})

  test('a log-in click only shows the notification', async () => {
    await with_welcome({ config: never }, async (session) => {
      const { page } = session
      for (const button of ['管理端登录', '私信端登录']) {
        await page.getByRole('button', { name: button }).click()
      }
      const notes = page.locator('.el-notification')
      await notes.nth(1).waitFor()
      for (const at of [0, 1]) {
        assert.equal(await notes.nth(at).locator('.el-notification__title').textContent(), 'Error')
        assert.equal((await notes.nth(at).locator('.el-notification__content').textContent()).trim(),
          '系统初始化失败，请重新启动')
        assert.equal(await notes.nth(at).locator('.el-notification--error').count(), 1)
      }
      assert.deepEqual(await bridge_calls(page), [])
      assert.equal(await loading(page).count(), 1)
    })
  })

  test('a sign-up click hands the empty address to the opener; its refusal goes to the console only', async () => {
    await with_welcome(
      {
        config: never,
        answers: {
          // The opener's scope admits no empty address.
          'plugin:opener|open_url': { ok: false, body: 'Not allowed to open url ' },
        },
      },
      async (session) => {
        const { page } = session
        await page.getByRole('button', { name: '没有账号？点击申请试用' }).click()
        const line = await wait_for_console(session, (l) => l.type === 'error', 'with the refusal')
        assert.match(line.text, /Not allowed to open url /)
        assert.deepEqual(await bridge_calls(page), [{ cmd: 'plugin:opener|open_url', args: { url: '' } }])
        assert.equal(await page.locator('.el-notification').count(), 0)
      },
    )
  })
})

describe('the view', () => {
  test('the logo is a 300 x 300 palette PNG of 256 colours, exactly one fully transparent', async () => {
    const png = await readFile(path.join(here, '../../src/assets/logo.png'))
    const chunks = {}
    for (let at = 8; at < png.length;) {
      const length = png.readUInt32BE(at)
      chunks[png.toString('latin1', at + 4, at + 8)] = png.subarray(at + 8, at + 8 + length)
      at += 12 + length
    }
    const ihdr = chunks.IHDR
    // width, height, bit depth, colour type (3: palette), interlace
    assert.deepEqual([ihdr.readUInt32BE(0), ihdr.readUInt32BE(4), ihdr[8], ihdr[9], ihdr[12]], [300, 300, 8, 3, 0])
    assert.equal(chunks.PLTE.length, 256 * 3)
    assert.equal(chunks.tRNS.length, 256)
    assert.equal([...chunks.tRNS].filter((alpha) => alpha === 0).length, 1)
    const colours = new Set()
    for (let i = 0; i < 256; i++) colours.add(chunks.PLTE.readUIntBE(i * 3, 3) * 256 + chunks.tRNS[i])
    assert.equal(colours.size, 256)
  })

  test('the document: head in order, one mount point, no inline script', async () => {
    await with_welcome({ config: (route) => route.fulfill(config_json(sample_config)) }, async (session) => {
      const { page } = session
      const head = await page.evaluate(() =>
        [...document.head.children].map((e) => [e.tagName.toLowerCase(), e.getAttribute('charset') ||
          e.getAttribute('type') || e.getAttribute('name') || e.getAttribute('rel') || '',
        e.getAttribute('href') || e.getAttribute('src') || e.getAttribute('content') || ''].join(' ')))
      assert.deepEqual(head.slice(0, 3), [
        'meta UTF-8 ',
        'link image/svg+xml /favicon.svg',
        'meta viewport width=device-width, initial-scale=1.0',
      ])
      assert.equal(head[3].split(' ')[0], 'title')
      assert.deepEqual(head.slice(4).filter((h) => !h.startsWith('style')), [
        'script module /assets/index-BrDe7pUt.js',
        'link stylesheet /assets/index-Cpr_uTnc.css',
      ])
      assert.deepEqual(await page.evaluate(() => [...document.body.children].map((e) => e.tagName + '#' + e.id)),
        ['DIV#app'])
      assert.equal(await page.evaluate(() => document.querySelectorAll('script:not([src])').length), 0)
    })
  })

  test('the element tree and its texts', async () => {
    await with_welcome({ config: () => new Promise(() => {}) }, async (session) => {
      const { page } = session
      const tree = await page.evaluate(() => {
        const root = document.querySelector('#app').children
        const main = root[0]
        const text = (e) => e.textContent
        const style = (e) => e.style.cssText
        const [heading, logo_box, tag, buttons, bottom] = main.children
        return {
          roots: root.length,
          main: [main.tagName, main.className, main.children.length],
          heading: [heading.className, text(heading.querySelector('h1')), style(heading.querySelector('h1')),
            text(heading.querySelector('p')), style(heading.querySelector('p'))],
          logo: [logo_box.children[0].getAttribute('src'), logo_box.children[0].className, style(logo_box.children[0])],
          tag: [tag.tagName, text(tag), style(tag)],
          buttons: [style(buttons), ...[...buttons.children].map((b) => [b.className, text(b), style(b)])],
          bottom: [style(bottom), ...[...bottom.children].map((e) => [style(e), text(e)])],
        }
      })
      assert.equal(tree.roots, 1)
      assert.deepEqual(tree.main, ['MAIN', 'container sci-fi-background', 5])
      assert.deepEqual(tree.heading, ['row', '欢迎使用Zolvi', 'color: rgb(0, 255, 255);', '全平台私域智能管理系统',
        'color: rgb(0, 255, 255); margin-top: 10px;'])
      assert.deepEqual(tree.logo, ['/assets/logo-B9Uiemp-.png', 'logo', 'width: 150px; height: 150px;'])
      assert.deepEqual(tree.tag, ['P', '立即开启私域智能对话新时代...', 'color: white; margin-bottom: 10px; font-size: 0.8rem;'])
      assert.deepEqual(tree.buttons, [
        'display: flex; justify-content: center;',
        ['el-button el-button--primary', '管理端登录', 'z-index: 999;'],
        ['el-button el-button--primary', '私信端登录', 'z-index: 999; margin-left: 10px;'],
      ])
      assert.deepEqual(tree.bottom, [
        'z-index: 9999;',
        ['height: 30px;', '系统初始化中'],
        ['font-size: 0.8rem; color: bisque;', ' 当前版本：1.6.0 '],
        ['', ' 没有账号？点击申请试用 '],
      ])
      const signup = page.getByRole('button', { name: '没有账号？点击申请试用' })
      assert.match(await signup.getAttribute('class'), /el-button--primary.*is-link/)
      assert.equal(await signup.getAttribute('style'), 'cursor: pointer; display: inline-block; font-size: 0.8rem;')
      for (const name of ['管理端登录', '私信端登录', '没有账号？点击申请试用']) {
        assert.equal(await page.getByRole('button', { name }).isEnabled(), true)
      }
    })
  })

  for (const [scheme, text_colour] of [['light', 'rgb(255, 255, 255)'], ['dark', 'rgb(246, 246, 246)']]) {
    test(`measures and layering (${scheme} colour scheme)`, async () => {
      let release
      const held = new Promise((resolve) => {
        release = resolve
      })
      await with_welcome({ color_scheme: scheme, config: async (route) => route.fulfill(await held) }, async (session) => {
        const { page } = session
        await page.locator('.logo').evaluate((img) => img.decode())
        const measure = () => page.evaluate(() => {
          const rect = (e) => e.getBoundingClientRect()
          const logo = document.querySelector('.logo')
          const logo_style = getComputedStyle(logo)
          const loading = document.querySelector('.loading')
          const ring = loading && getComputedStyle(loading, '::before')
          const heading = rect(document.querySelector('h1'))
          const at = (x, y) => document.elementFromPoint(x, y)
          const main = document.querySelector('main')
          const [, , , buttons, bottom] = main.children
          const slot = bottom.children[0]
          const hit = (e) => {
            const r = rect(e)
            return at(r.x + r.width / 2, r.y + r.height / 2).closest('button') === e
          }
          return {
            logo_box: [rect(logo).width, rect(logo).height],
            logo_picture: [logo.clientWidth - 2 * parseFloat(logo_style.paddingLeft),
              logo.clientHeight - 2 * parseFloat(logo_style.paddingTop)],
            ring: ring && [ring.boxSizing, parseFloat(ring.width) + 2 * parseFloat(ring.borderLeftWidth),
              parseFloat(ring.height) + 2 * parseFloat(ring.borderTopWidth), ring.borderTopColor, ring.borderLeftColor],
            loading: loading && [rect(loading).height, getComputedStyle(loading).color, getComputedStyle(loading).fontFamily],
            slot: rect(slot).height,
            version_top: rect(bottom.children[1]).top,
            main_box: [rect(main).x, rect(main).y, rect(main).width, rect(main).height],
            heading_hit: at(heading.x + heading.width / 2, heading.y + heading.height / 2) === main,
            logo_hit: at(rect(logo).x + 75, rect(logo).y + 75) === main,
            buttons_hit: [...buttons.children, bottom.querySelector('button')].map(hit),
            scroll: [document.documentElement.scrollHeight <= innerHeight, document.documentElement.scrollWidth <= innerWidth,
              innerWidth - document.documentElement.clientWidth],
          }
        })
        const before = await measure()
        assert.deepEqual(before.logo_box, [150, 150])
        assert.deepEqual(before.logo_picture, [102, 102])
        assert.deepEqual(before.ring, ['content-box', 20, 20, 'rgb(52, 152, 219)', 'rgb(243, 243, 243)'])
        assert.deepEqual(before.loading, [44, text_colour, 'Arial, sans-serif'])
        assert.equal(before.slot, 30)
        assert.deepEqual(before.main_box, [0, 0, 900, 600])
        assert.equal(before.heading_hit, true)
        assert.equal(before.logo_hit, true)
        assert.deepEqual(before.buttons_hit, [true, true, true])
        assert.deepEqual(before.scroll, [true, true, 0])
        await page.mouse.wheel(0, 400)
        await page.keyboard.press('End')
        assert.deepEqual(await page.evaluate(() => [scrollX, scrollY, document.documentElement.scrollTop]), [0, 0, 0])

        release(config_json(sample_config))
        await loading(page).waitFor({ state: 'detached' })
        const after = await measure()
        assert.equal(after.slot, 30)
        assert.equal(after.version_top, before.version_top, 'nothing below the slot moves')
      })
    })
  }

  test('screenshot (compare with reference/welcome.png by eye)', async () => {
    await with_welcome({ config: () => new Promise(() => {}) }, async (session) => {
      const { page } = session
      await page.locator('.logo').evaluate((img) => img.decode())
      const out_dir = process.env.ZOLVI_SCREENSHOT_DIR || path.join(os.tmpdir(), 'zolvi-welcome')
      await mkdir(out_dir, { recursive: true })
      const shot = path.join(out_dir, 'welcome.png')
      const image = await page.screenshot({ path: shot, animations: 'disabled' })
      // PNG header: the width and height of the window.
      assert.deepEqual([image.readUInt32BE(16), image.readUInt32BE(20)], [900, 600])
      if (process.env.ZOLVI_UPDATE_REFERENCE === '1') {
        await copyFile(shot, path.join(here, 'reference', 'welcome.png'))
      }
      console.log(`screenshot: ${shot}`)
    })
  })
})
