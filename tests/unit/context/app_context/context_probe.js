// The probe's `context` line: what other tools read of the context.
'use strict';
const { execFileSync } = require('node:child_process');
const assert = require('node:assert/strict');

const probe = process.argv[2];
const c = JSON.parse(execFileSync(probe, ['context'], { encoding: 'utf8' }));

assert.deepEqual(c.identity, { identifier: 'com.zolvipc2.app', product_name: 'ZOLVI', version: '1.0.0' });
assert.equal(c.package.name, 'ZOLVI');
assert.equal(c.package.version, '1.0.0');
assert.equal(c.content_security_policy, 'http://** https://**');
assert.equal(c.freeze_object_prototype, false);
assert.equal(c.global_page_api, true);
assert.equal(c.dev_url, 'http://localhost:1420/');
assert.equal(c.app_icon, null);
assert.deepEqual(c.standard_window_icon, { width: 128, height: 128, bytes: 65536 });
assert.equal(c.plugin_script_count, 3);
assert.equal(c.catalogue.plugin_count, 13);
assert.equal(c.catalogue.permission_count, 329);

// main, under the serialised keys of its settings (the full record is
// checked in C++).
assert.equal(c.windows.length, 1);
const main = c.windows[0];
assert.equal(Object.keys(main).length, 48);
const expected = {
  label: 'main', url: 'index.html', center: true, width: 900, height: 600, resizable: false,
  maximizable: false, title: 'Zolvi', devtools: false,
  // two fields at their defaults, under their camel-case keys
  dragDropEnabled: true, titleBarStyle: 'visible',
};
for (const [key, value] of Object.entries(expected)) assert.deepEqual(main[key], value, key);
console.log('context probe ok');
