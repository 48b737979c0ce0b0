// Debian's Chromium, started the way a machine without outside network needs:
// nothing may try to reach update, sync or field-trial servers. Playwright
// starts the browser on a new empty profile folder of its own (it passes it
// as --user-data-dir and removes it on close), and every test takes a fresh
// context of that one browser.
import { chromium } from 'playwright-core'

export const chromium_path = process.env.ZOLVI_CHROMIUM || '/usr/bin/chromium'

export function launch_chromium() {
  return chromium.launch({
    executablePath: chromium_path,
    headless: true,
    args: [
      '--no-sandbox',
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
    ],
  })
}
