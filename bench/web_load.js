// The browser's load-to-board time: headless Chromium opens the built page
// in a fresh context each round and, at every animation frame from
// navigation start on, the whole canvas is copied and reduced to one hash a
// row. The last look (after LOOK_MS) is the complete picture; rows that
// still change from half a second after the first drawn look on (the time
// line) and the rest of their line of text do not count; the first look
// equal to the last on every other row is when the complete picture was
// there, from navigation start. The same rule as the window probe's.
// Beside it, the same for a bare page whose canvas is filled in three
// colours by a few lines of script: the floor of loading any page.
//   node bench/web_load.js SITE_DIR ROUNDS   (NODE_PATH has playwright-core)
'use strict';

const fs = require('fs');
const http = require('http');
const path = require('path');
const { chromium } = require('playwright-core');

const site = path.resolve(process.argv[2] || 'build/web');
const rounds = Number(process.argv[3] || 5);
const LOOK_MS = 2500;

const BARE_PAGE = `<!doctype html><html><head><meta charset="utf-8"><title>bare</title></head>
<body style="margin:0;background:#000"><canvas id="screen" width="640" height="480"></canvas>
<script>const c = document.getElementById('screen').getContext('2d');
const stripes = ['#aaaaaa', '#ffffff', '#555555'];
for (let x = 0; x < 640; x += 15) { c.fillStyle = stripes[(x / 15) % 3]; c.fillRect(x, 0, 15, 480); }</script>
</body></html>`;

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

// Runs in the page before its own scripts: at every animation frame until
// LOOK_MS, the canvas copied into a canvas of our own (so the page's
// canvas gets no context from us) and kept as one hash a row, with the
// colours of its middle row counted.
function recordLooks(lookMs) {
  const looks = [];
  window.minehuntLooks = looks;
  let copy = null;
  const look = () => {
    const at = performance.now();
    const canvas = document.getElementById('screen');
    if (canvas && canvas.width > 0 && canvas.height > 0) {
      if (!copy || copy.canvas.width !== canvas.width || copy.canvas.height !== canvas.height) {
        const element = document.createElement('canvas');
        element.width = canvas.width;
        element.height = canvas.height;
        copy = element.getContext('2d', { willReadFrequently: true });
      }
      copy.clearRect(0, 0, canvas.width, canvas.height);
      copy.drawImage(canvas, 0, 0);
      const pixels = new Uint32Array(copy.getImageData(0, 0, canvas.width, canvas.height).data.buffer);
      const rows = new Uint32Array(canvas.height);
      for (let y = 0; y < canvas.height; y++) {
        let hash = 2166136261;
        for (let x = y * canvas.width, end = x + canvas.width; x < end; x++) hash = Math.imul(hash ^ pixels[x], 16777619);
        rows[y] = hash;
      }
      const middle = new Set();
      for (let x = (canvas.height >> 1) * canvas.width, end = x + canvas.width; x < end && middle.size < 3; x++) {
        middle.add(pixels[x]);
      }
      looks.push({ at, rows, colours: middle.size });
    }
    if (at < lookMs) requestAnimationFrame(look);
  };
  requestAnimationFrame(look);
}

// The looks judged as the window probe judges a window's: times in
// milliseconds from navigation start of the first drawn look (three
// colours on the middle row) and of the complete picture.
function judgeLooks() {
  const looks = window.minehuntLooks;
  const first = looks.findIndex((look) => look.colours >= 3);
  if (first < 0) return { drawn: NaN, complete: NaN, masked: 0 };
  const drawnAt = looks[first].at;
  const last = looks[looks.length - 1].rows;
  const height = last.length;
  const masked = new Array(height).fill(false);
  for (let i = first + 1; i < looks.length; i++) {
    if (looks[i - 1].at - drawnAt < 500 || looks[i].rows.length !== height) continue;
    for (let y = 0; y < height; y++) masked[y] = masked[y] || looks[i].rows[y] !== looks[i - 1].rows[y];
  }
  // A clock's digits change, its label does not: each run of masked rows
  // (gaps of up to 32 rows joined) widened by half its height either side.
  const widened = new Array(height).fill(false);
  for (let y = 0; y < height;) {
    if (!masked[y]) { y++; continue; }
    let lastRow = y;
    for (let next = y + 1; next < height && next <= lastRow + 32; next++) if (masked[next]) lastRow = next;
    const half = Math.floor((lastRow - y + 1) / 2) + 1;
    for (let row = Math.max(0, y - half); row <= Math.min(height - 1, lastRow + half); row++) widened[row] = true;
    y = lastRow + 1;
  }
  let complete = looks[looks.length - 1].at;
  for (let i = first; i < looks.length; i++) {
    const rows = looks[i].rows;
    if (rows.length === height && rows.every((hash, y) => widened[y] || hash === last[y])) {
      complete = looks[i].at;
      break;
    }
  }
  return { drawn: drawnAt, complete, masked: widened.filter((m) => m).length };
}

async function loadTimes(browser, url) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 1024 } });
  await context.addInitScript(recordLooks, LOOK_MS);
  const page = await context.newPage();
  await page.goto(url, { waitUntil: 'commit' });
  await page.waitForFunction((lookMs) => performance.now() >= lookMs + 100, LOOK_MS, { polling: 100, timeout: 20000 });
  const times = await page.evaluate(judgeLooks);
  await context.close();
  return times;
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
    await loadTimes(browser, `${origin}/index.html`);
    await loadTimes(browser, `${origin}/bare.html`);
    const game = [];
    const drawn = [];
    const bare = [];
    let masked = 0;
    for (let i = 0; i < rounds; i++) {
      const times = await loadTimes(browser, `${origin}/index.html`);
      game.push(times.complete);
      drawn.push(times.drawn);
      masked = Math.max(masked, times.masked);
      bare.push((await loadTimes(browser, `${origin}/bare.html`)).complete);
    }
    console.log(`web_board_ms=${median(game).toFixed(1)} web_drawn_ms=${median(drawn).toFixed(1)} ` +
      `web_bare_ms=${median(bare).toFixed(1)} web_masked_rows=${masked} rounds=${rounds}`);
  } finally {
    await browser.close();
    server.close();
  }
})().catch((error) => {
  console.error(`web_load: ${error.message}`);
  process.exit(1);
});
