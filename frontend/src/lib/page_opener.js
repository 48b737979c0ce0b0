import { invoke_command } from './page_bridge.js';

// Hands an address to the system's default handler for its scheme, or to the
// named program; the host checks it against the opener's scope first.
export function open_with_opener(url, program = undefined) {
  return invoke_command('plugin:opener|open_url', { url, with: program });
}
