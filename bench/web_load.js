// The browser's load-to-board time: headless Chromium opens the built page
// and, in a fresh context each round, the time from navigation start to the
// first animation frame whose canvas shows the board and the mines line is
// read from inside the page. Beside it, the same for a bare page whose
// canvas is filled by a one-line script: the floor of loading any page.
//   node bench/web_load.js SITE_DIR ROUNDS   (NODE_PATH has playwright-core)
'use strict';

const fs = require('fs');
const http = require('http');
const path = require('path');
const { chromium } = require('playwright-core');

const site = path.resolve(process.argv[2] || 'build/web');
const rounds = Number(process.argv[3] || 5);

const BARE_PAGE = `<!doctype html><html><head><meta charset="utf-8"><title>bare</title></head>
<body style="margin:0;background:#000"><canvas id="screen" width="640" height="480"></canvas>
<script>const c = document.getElementById('screen').getContext('2d');
c.fillStyle = '#aaaaaa'; c.fillRect(0, 0, 640, 480);</script></body></html>`;

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.css': 'text/css' };

function chromiumPath() {
  for (const folder of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = path.join(folder, name);
      if (fs.existsSync(candidate)) return candidate;
    }
  }
  throw new Error('no chromium on PATH');
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

// Milliseconds from navigation start to the first frame passing `drawn`,
// checked at every animation frame inside the page.
async function loadTime(browser, url, drawn) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 1024 } });
  const page = await context.newPage();
  await page.goto(url, { waitUntil: 'commit' });
  const handle = await page.waitForFunction(drawn, null, { polling: 'raf', timeout: 20000 });
  const ms = await handle.jsonValue();
  await context.close();
  return ms;
}

// The game's page: light grey board squares and light red mines line on
// the canvas. Returns performance.now() once both are there.
function boardShown() {
  const canvas = document.getElementById('screen');
  if (!canvas || canvas.width < 640) return false;
  const data = canvas.getContext('2d').getImageData(0, 0, 640, 240).data;
  const at = (x, y) => {
    const i = (y * 640 + x) * 4;
    return (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
  };
  let board = false;
  let mines = false;
  for (let y = 0; y < 240 && !(board && mines); y++) {
    for (let x = 0; x < 640; x += 1) {
      const colour = at(x, y);
      if (colour === 0xaaaaaa) board = true;
      else if (colour === 0xff5555 && x < 100) mines = true;
    }
  }
  return board && mines ? performance.now() : false;
}

function bareShown() {
  const canvas = document.getElementById('screen');
  if (!canvas) return false;
  const pixel = canvas.getContext('2d').getImageData(320, 240, 1, 1).data;
  return pixel[0] === 0xaa ? performance.now() : false;
}

(async () => {
  const server = http.createServer((request, response) => {
    const name = new URL(request.url, 'http://127.0.0.1').pathname;
    if (name === '/bare.html') {
      response.writeHead(200, { 'Content-Type': 'text/html' });
      response.end(BARE_PAGE);
      return;
    }
    const file = path.join(site, name === '/' ? 'index.html' : path.normalize(name));
    if (!file.startsWith(site) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream' });
    response.end(fs.readFileSync(file));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const origin = `http://127.0.0.1:${server.address().port}`;
  const browser = await chromium.launch({ executablePath: chromiumPath() });
  try {
    // One load of each first, not counted: the browser's own caches warm.
    await loadTime(browser, `${origin}/index.html`, boardShown);
    await loadTime(browser, `${origin}/bare.html`, bareShown);
    const game = [];
    const bare = [];
    for (let i = 0; i < rounds; i++) {
      game.push(await loadTime(browser, `${origin}/index.html`, boardShown));
      bare.push(await loadTime(browser, `${origin}/bare.html`, bareShown));
    }
    console.log(`web_board_ms=${median(game).toFixed(1)} web_bare_ms=${median(bare).toFixed(1)} rounds=${rounds}`);
  } finally {
    await browser.close();
    server.close();
  }
})().catch((error) => {
  console.error(`web_load: ${error.message}`);
  process.exit(1);
});
