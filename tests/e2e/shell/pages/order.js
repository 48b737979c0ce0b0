// What the start-up scripts left before this, the page's first script, ran.
const seen = {
  shell: window.__ZOLVI_SHELL__ === true,
  labels: window.__ZOLVI_BRIDGE__ ? window.__ZOLVI_BRIDGE__.page_labels : null,
  order: (window.__e2e_order || []).slice(),
  href: location.href,
  agent: navigator.userAgent,
};
// Only the shell's transport reaches the host; the reply comes back as {ok, body}.
const post = (cmd, payload) => window.__ZOLVI_BRIDGE__.invoke_command(cmd, payload)
  .then((body) => ({ ok: true, body }), (body) => ({ ok: false, body }));
// The program's own scheme answers with the asset protocol's status and headers.
const served = fetch('/index?time=1').then(async (response) => ({
  status: response.status,
  type: response.headers.get('content-type'),
  allow_origin: response.headers.get('access-control-allow-origin'),
  policy: response.headers.get('content-security-policy'),
  html: (await response.text()).includes('<div id="app">'),
}));
document.getElementById('frame').addEventListener('load', async (event) => {
  const frame = event.target.contentWindow;
  seen.frame_has_marker = frame.__ZOLVI_SHELL__ === true;
  seen.frame_order = frame.__e2e_order || [];
  seen.served = await served.catch((e) => String(e));
  post('report', seen).then((reply) => post('reply', reply));
});
requestAnimationFrame(() => requestAnimationFrame(() => post('painted', null)));
