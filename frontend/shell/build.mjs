// Bundles the start-up scripts that are made from the page-side library into
// plain scripts (one self-contained function each), and copies the others.
// Which scripts there are, where each lives and whether it is bundled comes
// from the shell's list of page scripts, which the C++ build reads too.
// Usage: node shell/build.mjs OUT_DIR
import { readFileSync } from 'node:fs';
import { copyFile, mkdir } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { build } from 'vite';

const shell_dir = path.dirname(fileURLToPath(import.meta.url));
const frontend_dir = path.dirname(shell_dir);
const repository_dir = path.dirname(frontend_dir);

export const manifest_path = path.join(repository_dir, 'window_shell', 'page_scripts', 'page_scripts.json');

// Every page script in injection order: {name, source (absolute), owner, kind, bundle}.
export const page_scripts = JSON.parse(readFileSync(manifest_path, 'utf8')).scripts.map((script, index) => {
  for (const field of ['name', 'source', 'owner', 'kind']) {
    if (typeof script[field] !== 'string') {
      throw new Error(`${manifest_path}: script ${index} has no text "${field}"`);
    }
  }
  return { ...script, source: path.join(repository_dir, script.source), bundle: script.bundle === true };
});

export async function build_page_scripts(out_dir) {
  await mkdir(out_dir, { recursive: true });
  for (const { name, source: entry } of page_scripts.filter((script) => script.bundle)) {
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
  for (const { name, source } of page_scripts.filter((script) => !script.bundle)) {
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
