// Plays the browser build as a player does: headless Chromium opens the
// real page, served by this test from 127.0.0.1, and gets real mouse and key
// events; what the player would see is read back from the canvas's pixels
// and the page's text. Run by CTest after tests/web/prepare.sh has built
// the page (MINEHUNT_SITE) and installed playwright-core (NODE_PATH).
'use strict';

const { describe, test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const { chromium } = require('playwright-core');

const site = process.env.MINEHUNT_SITE;
const usageProgram = process.env.MINEHUNT_USAGE_TEXT;

// The standard 16-colour palette's entries the game draws with.
const BLACK = 0x000000;
const LIGHTGRAY = 0xaaaaaa;
const DARKGRAY = 0x555555;
const LIGHTBLUE = 0x5555ff;
const LIGHTGREEN = 0x55ff55;
const LIGHTRED = 0xff5555;
const YELLOW = 0xffff55;
const WHITE = 0xffffff;

const FRAME_WIDTH = 640;
const FRAME_HEIGHT = 480;
const SETTLE_MS = 5000; // how long the page may take to show what a step leads to

// The board on the 640 x 480 screen: 15-pixel squares from x 100, shorter
// boards centred on the default 28 rows below y 30.
function board(columns, rows) {
  return { columns, rows, left: 100, top: 30 + Math.trunc(((28 - rows) * 15) / 2) };
}

function square(b, column, row) {
  return { x0: b.left + 15 * column, y0: b.top + 15 * row };
}

// The status lines: 11 text cells from x 0, centred on these rows.
const MINES_LINE_Y = 229;
const TIME_LINE_Y = 249;

function hex(colour) {
  return '0x' + colour.toString(16).padStart(6, '0');
}

let server;
let origin;
let browser;

function contentType(file) {
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm' };
  return types[path.extname(file)] || 'application/octet-stream';
}

before(async () => {
  assert.ok(site && fs.existsSync(path.join(site, 'index.html')), 'MINEHUNT_SITE names a built page');
  server = http.createServer((request, response) => {
    const name = new URL(request.url, 'http://127.0.0.1').pathname;
    const file = path.join(site, name === '/' ? 'index.html' : path.normalize(name));
    if (!file.startsWith(site) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, { 'Content-Type': contentType(file) });
    response.end(fs.readFileSync(file));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  origin = `http://127.0.0.1:${server.address().port}`;
  browser = await chromium.launch({ executablePath: chromiumPath() });
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
});

// Debian's Chromium, found on PATH; never a browser of Playwright's own.
function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const folder of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = path.join(folder, name);
      if (fs.existsSync(candidate)) return candidate;
    }
  }
  throw new Error('no chromium on PATH');
}

// Opens the page with this command line in a fresh browser context and
// waits until the program shows its screen or has ended. Errors the page
// throws are collected; every test checks there were none.
async function open(query, { viewport = { width: 1280, height: 720 }, deviceScaleFactor = 1, before: prepare } = {}) {
  const context = await browser.newContext({ viewport, deviceScaleFactor });
  const page = await context.newPage();
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(String(error)));
  page.on('console', (message) => {
    if (message.type() === 'error') page.errors.push(message.text());
  });
  if (prepare) await page.addInitScript(prepare);
  await page.goto(`${origin}/index.html${query}`);
  await page.waitForFunction(() => !document.getElementById('stage').hidden || !document.getElementById('again').hidden);
  return page;
}

async function close(page) {
  assert.deepEqual(page.errors, [], 'the page reported no errors');
  await page.context().close();
}

// The canvas's colours (0xRRGGBB) at frame pixels [[x, y], ...].
async function colours(page, points) {
  return page.evaluate((wanted) => {
    const canvas = document.getElementById('screen');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    return wanted.map(([x, y]) => {
      const i = (y * canvas.width + x) * 4;
      return (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
    });
  }, points);
}

// Reads again and again until the reading passes `done` or the page has had
// SETTLE_MS; returns the last reading for the test to assert on.
async function settle(read, done) {
  const until = Date.now() + SETTLE_MS;
  for (;;) {
    const reading = await read();
    if (done(reading) || Date.now() > until) return reading;
    await new Promise((resolve) => setTimeout(resolve, 25));
  }
}

// How each square of the board looks, from its edge pixels: "raised" (white
// top and left, dark grey bottom and right), "sunken" (dark grey top and
// left, light grey bottom and right) or "other". The bottom right corner is
// left out: the game's pointer may rest on it.
async function looks(page, b) {
  const points = [];
  for (let row = 0; row < b.rows; row++) {
    for (let column = 0; column < b.columns; column++) {
      const { x0, y0 } = square(b, column, row);
      points.push([x0, y0], [x0, y0 + 7], [x0 + 7, y0], [x0, y0 + 14], [x0 + 14, y0], [x0 + 7, y0 + 14], [x0 + 14, y0 + 7]);
    }
  }
  const read = await colours(page, points);
  const rows = [];
  for (let row = 0; row < b.rows; row++) {
    const line = [];
    for (let column = 0; column < b.columns; column++) {
      const i = (row * b.columns + column) * 7;
      const [corner, left, top, bottomLeft, topRight, bottom, right] = read.slice(i, i + 7);
      if (corner === WHITE && left === WHITE && top === WHITE && bottomLeft === DARKGRAY && topRight === DARKGRAY &&
          bottom === DARKGRAY && right === DARKGRAY) {
        line.push('raised');
      } else if (corner === DARKGRAY && left === DARKGRAY && top === DARKGRAY && bottomLeft === DARKGRAY &&
                 topRight === DARKGRAY && bottom === LIGHTGRAY && right === LIGHTGRAY) {
        line.push('sunken');
      } else {
        line.push('other');
      }
    }
    rows.push(line);
  }
  return rows;
}

function all(b, look) {
  return Array.from({ length: b.rows }, () => Array(b.columns).fill(look));
}

// The mark disc of a raised square: its ring (two pixels left of the
// centre) and its centre.
async function mark(page, b, column, row) {
  const { x0, y0 } = square(b, column, row);
  const [ring, centre] = await colours(page, [[x0 + 5, y0 + 7], [x0 + 7, y0 + 7]]);
  return { ring: hex(ring), centre: hex(centre) };
}

// The colours drawn in one status line's 11 text cells.
async function lineColours(page, yCentre) {
  const points = [];
  for (let y = yCentre - 4; y < yCentre + 4; y++) {
    for (let x = 0; x < 88; x++) points.push([x, y]);
  }
  return colours(page, points);
}

// Where frame pixel (x, y) lies on the page, in CSS pixels.
async function pagePoint(page, x, y) {
  const rect = await page.evaluate(() => {
    const r = document.getElementById('screen').getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height };
  });
  return {
    x: rect.left + ((x + 0.5) * rect.width) / FRAME_WIDTH,
    y: rect.top + ((y + 0.5) * rect.height) / FRAME_HEIGHT,
  };
}

async function pointAt(page, b, column, row) {
  const { x0, y0 } = square(b, column, row);
  const at = await pagePoint(page, x0 + 7, y0 + 7);
  await page.mouse.move(at.x, at.y);
  return at;
}

async function click(page, b, column, row, button = 'left') {
  const at = await pointAt(page, b, column, row);
  await page.mouse.click(at.x, at.y, { button });
}

// The system pointer to the page's bottom right corner: the game's arrow
// then rests at the board's bottom right, off every pixel `looks` reads.
async function parkPointer(page) {
  const size = page.viewportSize();
  await page.mouse.move(size.width - 1, size.height - 1);
}

async function ending(page) {
  await page.waitForFunction(() => !document.getElementById('again').hidden);
  return page.evaluate(() => ({
    text: document.getElementById('console').textContent,
    ending: document.getElementById('ending').textContent,
    screenShown: !document.getElementById('stage').hidden,
  }));
}

function exitStatus(message) {
  const found = /exit status (\d+)/.exec(message);
  return found ? Number(found[1]) : null;
}

describe('the page', () => {
  test('draws the raised board of the default game with its status lines', async (t) => {
    const page = await open('');
    await parkPointer(page);
    const b = board(30, 28);
    assert.deepEqual(await settle(() => looks(page, b), (l) => l.flat().every((x) => x === 'raised')), all(b, 'raised'));
    // The time line is first drawn when the clock's second turns.
    const mines = await lineColours(page, MINES_LINE_Y);
    const time = await settle(() => lineColours(page, TIME_LINE_Y), (line) => line.includes(LIGHTRED));
    for (const line of [mines, time]) {
      assert.deepEqual([...new Set(line)].sort(), [BLACK, LIGHTRED].sort(), 'light red text over black');
    }
    const firstFrame = await page.evaluate(() => performance.getEntriesByName('first-frame')[0].startTime);
    t.diagnostic(`first frame ${firstFrame.toFixed(0)} ms after the page was asked for`);
    await close(page);
  });

  test('shows the frame at the largest whole-number scale that fits, sharp, with no system pointer', async () => {
    const page = await open('', { viewport: { width: 1400, height: 1000 } });
    const shown = await page.evaluate(() => {
      const canvas = document.getElementById('screen');
      const r = canvas.getBoundingClientRect();
      const style = getComputedStyle(canvas);
      return {
        frame: [canvas.width, canvas.height],
        size: [r.width, r.height],
        centre: [r.left + r.width / 2, r.top + r.height / 2],
        rendering: style.imageRendering,
        cursor: style.cursor,
      };
    });
    assert.deepEqual(shown.frame, [FRAME_WIDTH, FRAME_HEIGHT]);
    const scale = Math.min(Math.floor(1400 / FRAME_WIDTH), Math.floor(1000 / FRAME_HEIGHT));
    assert.deepEqual(shown.size, [FRAME_WIDTH * scale, FRAME_HEIGHT * scale]);
    assert.deepEqual(shown.centre, [700, 500], 'letterboxed in the middle');
    assert.equal(shown.rendering, 'pixelated');
    assert.equal(shown.cursor, 'none');
    await close(page);
  });

  test('takes the command line from the address, percent-escapes decoded', async () => {
    const page = await open('?%35+5+%2D1');
    await parkPointer(page);
    const b = board(5, 5);
    assert.deepEqual(await settle(() => looks(page, b), (l) => l.flat().every((x) => x === 'raised')), all(b, 'raised'));
    const right = b.left + 15 * b.columns;
    const below = b.top + 15 * b.rows;
    const outside = await colours(page, [[right + 1, b.top + 7], [b.left + 7, below + 1], [b.left + 7, b.top - 2]]);
    assert.deepEqual(outside.map(hex), [BLACK, BLACK, BLACK].map(hex), 'nothing drawn beyond a 5 x 5 board');
    // No mines (the third word is -1): one click opens the whole board.
    await click(page, b, 2, 2);
    await parkPointer(page);
    assert.deepEqual(await settle(() => looks(page, b), (l) => l.flat().every((x) => x === 'sunken')), all(b, 'sunken'));
    await close(page);
  });
});

describe('the mouse', () => {
  test('a click on a board without mines floods it open', async () => {
    const page = await open('?5+5+-1');
    const b = board(5, 5);
    await click(page, b, 2, 2);
    await parkPointer(page);
    assert.deepEqual(await settle(() => looks(page, b), (l) => l.flat().every((x) => x === 'sunken')), all(b, 'sunken'));
    await close(page);
  });

  // Twice: two frame pixels to a page pixel, and three device pixels to
  // two page pixels (a 150 % zoom), where frame pixels fall between page pixels.
  const setups = [
    { name: 'at a scale of 2', viewport: { width: 1300, height: 1000 }, deviceScaleFactor: 1 },
    { name: 'at 150 % zoom', viewport: { width: 1000, height: 800 }, deviceScaleFactor: 1.5 },
  ];
  for (const setup of setups) {
    test(`right clicks cycle the mark through mine, possible mine and none, ${setup.name}`, async () => {
      const page = await open('?5+5+-1', setup);
      await page.evaluate(() => {
        window.menus = [];
        window.addEventListener('contextmenu', (event) => window.menus.push(event.defaultPrevented));
      });
      const b = board(5, 5);
      const wanted = [
        { ring: hex(LIGHTRED), centre: hex(YELLOW) },
        { ring: hex(LIGHTBLUE), centre: hex(YELLOW) },
        { ring: hex(LIGHTGRAY), centre: hex(LIGHTGRAY) },
      ];
      for (const expected of wanted) {
        await click(page, b, 3, 2, 'right');
        await pointAt(page, b, 0, 4); // the arrow off the square looked at
        const seen = await settle(() => mark(page, b, 3, 2), (m) => m.ring === expected.ring && m.centre === expected.centre);
        assert.deepEqual(seen, expected);
      }
      const looked = await looks(page, b);
      assert.equal(looked[2][3], 'raised', 'a marked square stays raised');
      assert.deepEqual(await page.evaluate(() => window.menus), [true, true, true], 'no context menu opened');
      await close(page);
    });
  }

  test('a board of nothing but mines is won at once: every mine marked, the time line green', async () => {
    const page = await open('?2+2+4');
    const b = board(2, 2);
    const won = { ring: hex(LIGHTRED), centre: hex(YELLOW) };
    for (let row = 0; row < 2; row++) {
      for (let column = 0; column < 2; column++) {
        const seen = await settle(() => mark(page, b, column, row), (m) => m.ring === won.ring && m.centre === won.centre);
        assert.deepEqual(seen, won, `square ${column},${row}`);
      }
    }
    const time = await lineColours(page, TIME_LINE_Y);
    assert.ok(time.includes(LIGHTGREEN), 'the time line is green');
    assert.ok(!time.includes(LIGHTRED), 'and red no more');
    assert.ok((await lineColours(page, MINES_LINE_Y)).includes(LIGHTRED), 'the mines line stays red');
    await close(page);
  });
});

describe('keys and the end of the program', () => {
  test('Esc ends the program with status 0, and the page starts it again', async () => {
    const page = await open('?5+5+-1');
    await page.keyboard.press('Escape');
    const end = await ending(page);
    assert.equal(exitStatus(end.ending), 0);
    assert.equal(end.text, '', 'nothing written');
    assert.equal(end.screenShown, false, 'the screen is gone');
    await page.click('#again');
    await page.waitForFunction(() => !document.getElementById('stage').hidden);
    await parkPointer(page);
    const b = board(5, 5);
    assert.deepEqual(await settle(() => looks(page, b), (l) => l.flat().every((x) => x === 'raised')), all(b, 'raised'));
    await close(page);
  });

  test('after a game has ended another key starts a new one', async () => {
    // One mine on two squares: the first click ends the game, won or lost.
    const page = await open('?2+1+1');
    const b = board(2, 1);
    await click(page, b, 0, 0);
    await parkPointer(page);
    const over = await settle(() => looks(page, b), (l) => l[0][0] !== 'raised');
    assert.notEqual(over[0][0], 'raised', 'the clicked square is open or shows its mine');
    await page.keyboard.press('n');
    assert.deepEqual(await settle(() => looks(page, b), (l) => l.flat().every((x) => x === 'raised')), all(b, 'raised'));
    await page.keyboard.press('Escape');
    assert.equal(exitStatus((await ending(page)).ending), 0);
    await close(page);
  });

  test('keys the game takes are not passed on to the browser', async () => {
    const page = await open('?5+5+-1');
    await page.evaluate(() => {
      window.stayed = true; // gone if a key reloads the page
      window.taken = {};
      window.addEventListener('keydown', (event) => {
        window.taken[event.key] = event.defaultPrevented;
      });
    });
    for (const key of ['ArrowUp', 'F5', 'Control+r', 'a', 'Tab', 'Shift']) {
      await page.keyboard.press(key);
    }
    const seen = await page.evaluate(() => ({ stayed: window.stayed, taken: window.taken }));
    assert.equal(seen.stayed, true, 'the page was not reloaded');
    assert.deepEqual(seen.taken, { ArrowUp: true, F5: true, Control: false, r: true, a: true, Tab: true, Shift: false });
    await close(page);
  });

  test('the time line counts on while the game sits idle', async () => {
    const page = await open('?5+5+-1');
    const first = await lineColours(page, TIME_LINE_Y);
    const later = await settle(() => lineColours(page, TIME_LINE_Y), (line) => line.join() !== first.join());
    assert.notDeepEqual(later, first, 'the time line was redrawn with no input at all');
    await close(page);
  });
});

describe('start-up failures', () => {
  test('a bad command line shows the usage text byte for byte and ends with status 1', async () => {
    const page = await open('?x');
    const end = await ending(page);
    const usage = execFileSync(usageProgram).toString('latin1');
    assert.equal(end.text, usage);
    assert.equal(exitStatus(end.ending), 1);
    assert.equal(await page.evaluate(() => performance.getEntriesByName('first-frame').length), 0, 'no board flashed');
    await close(page);
  });

  test('a browser with no mouse, touchpad or pen has no mouse driver: status 2', async () => {
    const page = await open('', {
      before: () => {
        const real = window.matchMedia.bind(window);
        window.matchMedia = (query) => (query.includes('pointer') ? { matches: false, media: query } : real(query));
      },
    });
    const end = await ending(page);
    assert.equal(end.text, " ERROR: I can't find a mouse driver\r\n");
    assert.equal(exitStatus(end.ending), 2);
    await close(page);
  });

  test('a canvas with no 2D drawing means graphics cannot start: status 98', async () => {
    const page = await open('', {
      before: () => {
        HTMLCanvasElement.prototype.getContext = () => null;
      },
    });
    const end = await ending(page);
    assert.match(end.text, /^\n\rGraphics System Error: graphics cannot start \(.+\)\n$/);
    assert.equal(exitStatus(end.ending), 98);
    await close(page);
  });
});
