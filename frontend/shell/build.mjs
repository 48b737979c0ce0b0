// Bundles the start-up scripts that are made from the page-side library into
// plain scripts (one self-contained function each), and copies the others.
// Usage: node shell/build.mjs OUT_DIR
import { copyFile, mkdir } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { build } from 'vite';

const shell_dir = path.dirname(fileURLToPath(import.meta.url));
const frontend_dir = path.dirname(shell_dir);

// name of the output script -> its source
export const bundled = {
  core_bridge: path.join(shell_dir, 'core_bridge.js'),
  page_api: path.join(shell_dir, 'page_api.js'),
};

export const copied = {
  marker_and_bridge: path.join(shell_dir, 'marker_and_bridge.js'),
  transport: path.join(shell_dir, 'transport.js'),
  transport_world: path.join(shell_dir, 'transport_world.js'),
  page_labels: path.join(shell_dir, 'page_labels.js'),
  freeze_prototype: path.join(shell_dir, 'freeze_prototype.js'),
  path_startup: path.join(frontend_dir, 'plugin_scripts', 'path_startup.js'),
  os_startup: path.join(frontend_dir, 'plugin_scripts', 'os_startup.js'),
  dialog_startup: path.join(frontend_dir, 'plugin_scripts', 'dialog_startup.js'),
  opener_startup: path.join(frontend_dir, 'plugin_scripts', 'opener_startup.js'),
  dialog_page_script: path.join(frontend_dir, 'plugin_scripts', 'dialog.js'),
  opener_page_script: path.join(frontend_dir, 'plugin_scripts', 'opener.js'),
  os_page_script: path.join(frontend_dir, 'plugin_scripts', 'os.js'),
};

export async function build_page_scripts(out_dir) {
  await mkdir(out_dir, { recursive: true });
  for (const [name, entry] of Object.entries(bundled)) {
    await build({
      configFile: false,
      root: frontend_dir,
      logLevel: 'warn',
      publicDir: false,
      build: {
        outDir: out_dir,
        emptyOutDir: false,
        minify: false,
        target: 'es2020',
        lib: { entry, formats: ['iife'], name: `__zolvi_${name}`, fileName: () => `${name}.js` },
        rollupOptions: { output: { extend: false } },
      },
    });
  }
  for (const [name, source] of Object.entries(copied)) {
    await copyFile(source, path.join(out_dir, `${name}.js`));
  }
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const out_dir = process.argv[2];
  if (!out_dir) {
    console.error('usage: node shell/build.mjs OUT_DIR');
    process.exit(2);
  }
  await build_page_scripts(path.resolve(out_dir));
}
