// Runs each plug-in page script of the context in a page without the page API
// and checks that it neither fails nor leaves anything behind.
'use strict';
const { execFileSync } = require('node:child_process');
const vm = require('node:vm');
const assert = require('node:assert/strict');

const probe = process.argv[2];
const context = JSON.parse(execFileSync(probe, ['context'], { encoding: 'utf8' }));
const scripts = context.plugin_scripts;
assert.equal(scripts.length, 3);

for (const [i, script] of scripts.entries()) {
  const window = {};
  window.window = window;
  const sandbox = vm.createContext(window);
  const before = Object.getOwnPropertyNames(sandbox).sort();
  vm.runInContext(script, sandbox, { filename: `plugin_script_${i}.js`, timeout: 5000 });
  const after = Object.getOwnPropertyNames(sandbox).sort();
  assert.deepEqual(after, before, `script ${i} changed the page`);
}
console.log('plugin scripts are inert without the page API');
