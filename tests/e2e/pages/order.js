// What the start-up scripts left before this, the page's first script, ran.
const seen = {
  shell: window.__ZOLVI_SHELL__ === true,
  labels: window.__ZOLVI_BRIDGE__ ? window.__ZOLVI_BRIDGE__.page_labels : null,
  order: (window.__e2e_order || []).slice(),
  href: location.href,
};
const post = (cmd, payload) => window.webkit.messageHandlers.zolvi.postMessage({ cmd, payload });
document.getElementById('frame').addEventListener('load', (event) => {
  const frame = event.target.contentWindow;
  seen.frame_has_marker = frame.__ZOLVI_SHELL__ === true;
  seen.frame_order = frame.__e2e_order || [];
  post('report', seen).then((reply) => post('reply', reply));
});
requestAnimationFrame(() => requestAnimationFrame(() => post('painted', null)));
