// Reads what an earlier run kept, then keeps something for the next one.
const before = { local: localStorage.getItem('kept'), cookie: document.cookie };
localStorage.setItem('kept', 'yes');
document.cookie = 'kept=yes; max-age=86400; path=/';
window.__ZOLVI_BRIDGE__.invoke_command('stored', before);
