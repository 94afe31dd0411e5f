// Fetches every file of the world at once, while the rest of the page loads:
// a classic script, run as soon as the page reaches it, where page.js (a
// module) runs only once all it imports has arrived. page.js takes the files
// from window.kingsgateWorld: [path, bytes] each, or [path, null] for one the
// server does not have, which the game then reports as missing.
'use strict';

// The world's files, one path below world/ a line, written by tools/build-web.
const WORLD_LIST = 'world.txt';

window.kingsgateWorld = (async () => {
  const response = await fetch(WORLD_LIST).catch(() => null);
  const list = response && response.ok ? await response.text() : '';
  const paths = list.split('\n').filter((path) => path !== '');
  return Promise.all(paths.map(async (path) => {
    const url = `world/${path.split('/').map(encodeURIComponent).join('/')}`;
    const file = await fetch(url).catch(() => null);
    return [path, file && file.ok ? new Uint8Array(await file.arrayBuffer()) : null];
  }));
})();
