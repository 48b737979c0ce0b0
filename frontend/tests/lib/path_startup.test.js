// The path plug-in's start-up script: the values the host fills in reach the
// page API's path area, fixed, with nothing sent.
import { afterEach, expect, test } from 'vitest';
import { close_pages, open_page, settle, test_path_values } from './page.js';

afterEach(close_pages);

test('puts the filled values into the plug-in value table before the other plug-ins run', async () => {
  const { win, host } = await open_page({ plugins: ['path', 'os', 'dialog', 'opener'] });
  expect(win.__ZOLVI_BRIDGE__.plugin_values.path).toEqual(test_path_values);
  expect([win.__ZOLVI__.path.sep(), win.__ZOLVI__.path.delimiter()]).toEqual(['/', ':']);
  // A page cannot change them for the scripts that read them later.
  expect(Object.isFrozen(win.__ZOLVI_BRIDGE__.plugin_values.path)).toBe(true);
  await settle();
  expect(host.requests).toEqual([]);
});

test('runs on its own, without the page API', async () => {
  const { win } = await open_page({ plugins: ['path'], global_page_api: false, plugin_page_scripts: false });
  expect(win.__ZOLVI_BRIDGE__.plugin_values.path).toEqual({ sep: '/', delimiter: ':' });
});
