// ESLint's recommended rules over the front end and the shell's page scripts
// (scripts/check-js runs it from the repository root, so the paths below are
// the repository's). Prettier owns the layout; nothing here is about style.
import js from '@eslint/js';
import globals from 'globals';

// The slots the host or the build fills in before a script runs.
const host_slots = {
  __ZOLVI_OS_VALUES__: 'readonly',
  __ZOLVI_PATH_VALUES__: 'readonly',
  __ZOLVI_PROTOCOL_FORM__: 'readonly',
  __ZOLVI_WINDOW_LABEL__: 'readonly',
  __ZOLVI_WEBVIEW_LABEL__: 'readonly',
  __ZOLVI_PAGE_CALL_KEY__: 'readonly',
  __ZOLVI_MESSAGE_HANDLER__: 'readonly',
};

export default [
  { ignores: ['**/node_modules/', '**/dist/', 'build*/'] },
  js.configs.recommended,
  {
    rules: {
      // An unused binding left out of a destructuring says so with a leading underscore.
      'no-unused-vars': ['error', { argsIgnorePattern: '^_', varsIgnorePattern: '^_', caughtErrors: 'none' }],
    },
  },
  {
    // The page side: the library, the shell's bundled scripts and the
    // scripts the shell's plug-ins inject, each run in a web view.
    files: ['frontend/src/**/*.js', 'frontend/shell/*.js', 'window_shell/**/*.js'],
    languageOptions: { globals: { ...globals.browser, ...host_slots } },
  },
  {
    // Injected as plain scripts, not modules.
    files: ['window_shell/**/*.js'],
    languageOptions: { sourceType: 'script' },
  },
  {
    // Node: the build and the page-script bundler.
    files: ['frontend/vite.config.js', 'frontend/eslint.config.js', 'frontend/shell/*.mjs'],
    languageOptions: { globals: { ...globals.node } },
  },
  {
    // The tests run under Node and hand functions to the pages they drive.
    files: ['frontend/tests/**'],
    languageOptions: { globals: { ...globals.node, ...globals.browser } },
  },
];
