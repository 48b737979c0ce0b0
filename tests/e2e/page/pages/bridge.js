// Runs in the real web view: checks what the start-up scripts gave the page,
// makes real calls to the stand-in host, and reports every result to it.
async function first_load() {
  const results = [];
  const check = (name, ok, detail) => results.push({ name, ok: Boolean(ok), detail: detail === undefined ? null : detail });
  const bridge = window.__ZOLVI_BRIDGE__;
  // Key order is not part of the contract.
  const canonical = (v) => JSON.stringify(v, (k, x) => (x && typeof x === 'object' && !Array.isArray(x)
    ? Object.fromEntries(Object.keys(x).sort().map((key) => [key, x[key]])) : x));
  const gone = (id) => !Object.prototype.hasOwnProperty.call(window, '_' + id);
  try {
    check('marker', window.__ZOLVI_SHELL__ === true);
    check('labels', JSON.stringify(bridge.page_labels) === '{"window":"main","webview":"main"}', bridge.page_labels);

    const echo = await bridge.invoke_command('test|echo',
      { a: 1, gone: undefined, m: new Map([['k', 2]]), b: new Uint8Array([1, 2]) }, { headers: { 'X-T': 'v' } });
    check('json arguments', canonical(echo.payload) === '{"a":1,"b":[1,2],"m":{"k":2}}' && echo.raw === false, canonical(echo.payload));
    check('headers and key', echo.headers['X-T'] === 'v' && echo.key_ok === true, echo);
    check('callbacks gone after success', gone(echo.callback) && gone(echo.error));

    const raw = await bridge.invoke_command('test|echo', new Uint8Array([0, 255]).buffer);
    check('raw bytes', JSON.stringify(raw.payload) === '[0,255]' && raw.raw === true, raw);

    const failure = await bridge.invoke_command('test|fail').then(() => 'resolved', (e) => e);
    check('failure rejects with the body', failure === 'refused', failure);

    const api = window.__ZOLVI__;
    check('plug-in namespaces', ['dialog', 'opener', 'os'].every((n) => api[n] && !Object.keys(api).includes(n)));
    check('os values', api.os.arch() === 'x86_64' && api.os.eol() === '\n');
    const found = await api.window.find_page_window('main');
    const missing = await api.window.find_page_window('nowhere');
    check('find_page_window', found && found.label === 'main' && missing === null);

    check('alert returns nothing', window.alert('hello') === undefined);
    check('confirm answers later', (await window.confirm('sure?')) === true);

    let prevented = [];
    window.addEventListener('click', (e) => { prevented.push(e.defaultPrevented); e.preventDefault(); });
    for (const [href, target] of [['https://chat.zolvi.example/x', '_blank'], ['/e2e/other.html', '_blank']]) {
      const link = document.createElement('a');
      link.href = href;
      link.target = target;
      document.body.appendChild(link);
      link.click();
    }
    check('link clicks', JSON.stringify(prevented) === '[true,false]', prevented);
  } catch (e) {
    check('no exception', false, String(e && e.stack || e));
  }
  // Let the last fire-and-forget calls reach the host first, then load the
  // page again: the start-up scripts run afresh, with the same labels.
  await new Promise((r) => setTimeout(r, 200));
  location.replace('/e2e/bridge.html?first=' + encodeURIComponent(JSON.stringify(results)));
}

async function second_load(first) {
  const results = JSON.parse(first);
  const check = (name, ok, detail) => results.push({ name, ok: Boolean(ok), detail: detail === undefined ? null : detail });
  const bridge = window.__ZOLVI_BRIDGE__;
  check('reload: marker and labels again', window.__ZOLVI_SHELL__ === true && bridge.page_labels.window === 'main');
  check('reload: no reply callbacks left', Object.keys(window).filter((k) => /^_\d+$/.test(k)).length === 0);
  const echo = await bridge.invoke_command('test|echo', { again: true });
  check('reload: calls still carry the key', echo.key_ok === true && echo.payload.again === true, echo);
  await bridge.invoke_command('test|report', results);
}

const first = new URLSearchParams(location.search).get('first');
if (first === null) {
  first_load();
} else {
  second_load(first);
}
