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
const version = process.env.MINEHUNT_VERSION;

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

// The screen an address asks for: its frame's rows, and whether the canvas
// shows them tall (the 640 x 350 screen's rows repeated to 480, as a monitor
// of the time showed them: canvas row s shows frame row floor((2s + 1) *
// 350 / 960), the row at its centre) or as they are.
function screenOf(query) {
  const fragment = decodeURIComponent(query.split('#')[1] || '').toLowerCase();
  if (fragment === 'ega') return { rows: 350, tall: true };
  if (fragment === 'ega-square') return { rows: 350, tall: false };
  return { rows: FRAME_HEIGHT, tall: false };
}

function canvasHeight(screen) {
  return screen.tall ? FRAME_HEIGHT : screen.rows;
}

function sourceRow(screen, s) {
  return screen.tall ? Math.floor(((2 * s + 1) * screen.rows) / (2 * FRAME_HEIGHT)) : s;
}

// The canvas rows [first, last] showing frame row y.
function canvasRows(screen, y) {
  if (!screen.tall) return [y, y];
  let first = Math.floor((y * FRAME_HEIGHT) / screen.rows);
  while (first > 0 && sourceRow(screen, first - 1) >= y) first--;
  while (sourceRow(screen, first) < y) first++;
  let last = first;
  while (last + 1 < FRAME_HEIGHT && sourceRow(screen, last + 1) === y) last++;
  return [first, last];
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
  const types = {
    '.html': 'text/html',
    '.js': 'text/javascript',
    '.css': 'text/css',
    '.wasm': 'application/wasm',
    '.png': 'image/png',
    '.webmanifest': 'application/manifest+json',
  };
  return types[path.extname(file)] || 'application/octet-stream';
}

before(async () => {
  assert.ok(site && fs.existsSync(path.join(site, 'index.html')), 'MINEHUNT_SITE names a built page');
  // Room for an address of two million characters, as a browser sends it.
  server = http.createServer({ maxHeaderSize: 4 * 1024 * 1024 }, (request, response) => {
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
// device: more of the context's settings (a touch screen, a phone).
async function open(query, { viewport = { width: 1280, height: 720 }, deviceScaleFactor = 1, before: prepare, device = {} } = {}) {
  const context = await browser.newContext({ viewport, deviceScaleFactor, ...device });
  const page = await context.newPage();
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(String(error)));
  page.on('console', (message) => {
    if (message.type() === 'error') page.errors.push(message.text());
  });
  page.screen = screenOf(query);
  if (prepare) await page.addInitScript(prepare);
  await page.goto(`${origin}/index.html${query}`);
  await page.waitForFunction(() => !document.getElementById('stage').hidden || !document.getElementById('again').hidden ||
                                   document.getElementById('menu-dialog').open);
  return page;
}

async function close(page) {
  assert.deepEqual(page.errors, [], 'the page reported no errors');
  await page.context().close();
}

// The canvas's colours (0xRRGGBB) at frame pixels [[x, y], ...]: each read
// from the first canvas row showing its frame row.
async function colours(page, points) {
  const onCanvas = points.map(([x, y]) => [x, canvasRows(page.screen, y)[0]]);
  return page.evaluate((wanted) => {
    const canvas = document.getElementById('screen');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    return wanted.map(([x, y]) => {
      const i = (y * canvas.width + x) * 4;
      return (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
    });
  }, onCanvas);
}

// Every row of the canvas, each as one string of its RGBA bytes.
async function canvasLines(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const lines = [];
    for (let y = 0; y < canvas.height; y++) {
      lines.push(Array.from(data.subarray(y * canvas.width * 4, (y + 1) * canvas.width * 4)).join(','));
    }
    return lines;
  });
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

// Where frame pixel (x, y) lies on the page, in CSS pixels: the middle of
// the canvas rows showing it.
async function pagePoint(page, x, y) {
  const rect = await page.evaluate(() => {
    const r = document.getElementById('screen').getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height };
  });
  const [first, last] = canvasRows(page.screen, y);
  return {
    x: rect.left + ((x + 0.5) * rect.width) / FRAME_WIDTH,
    y: rect.top + (((first + last + 1) / 2) * rect.height) / canvasHeight(page.screen),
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

  // Each gave the PC a code (Alt+A 0 and 30, Alt+1 0 and 120, Shift+Tab 0
  // and 15, Ctrl+[ 27), so each ends the game in progress; 27 ends the
  // program as Esc does.
  test('Alt with a letter or a digit and Shift+Tab end a game; Ctrl+[ is Esc', async () => {
    const page = await open('?5+5+-1');
    await page.evaluate(() => {
      window.taken = {};
      window.addEventListener('keydown', (event) => {
        window.taken[event.code] = event.defaultPrevented;
      });
    });
    const b = board(5, 5);
    for (const key of ['Alt+KeyA', 'Alt+Digit1', 'Shift+Tab', 'Control+Shift+F5', 'Alt+ArrowUp']) {
      await click(page, b, 2, 2, 'right');
      await parkPointer(page);
      assert.deepEqual(await settledMark(page, b, 2, 2, RED_MARK), RED_MARK);
      await page.keyboard.press(key);
      assert.deepEqual(await settledMark(page, b, 2, 2, NO_MARK), NO_MARK, `${key} started a new game`);
    }
    await page.keyboard.press('Control+BracketLeft');
    assert.equal(exitStatus((await ending(page)).ending), 0);
    assert.deepEqual(await page.evaluate(() => window.taken), {
      AltLeft: false, KeyA: true, Digit1: true, ShiftLeft: false, Tab: true, ControlLeft: false, F5: true,
      ArrowUp: true, BracketLeft: true,
    }, 'the keys the game took were not the browser\'s; the modifiers alone were');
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
    assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById('console')).fontSize), '16px',
                 'at its own size where it fits');
    await close(page);
  });

  test('on a 390 px phone the usage text fits by its size, its lines unwrapped, and nothing scrolls sideways', async () => {
    const page = await open('?x', onPhone(PHONE));
    const end = await ending(page);
    assert.equal(end.text, execFileSync(usageProgram).toString('latin1'));
    const shown = await page.evaluate(() => {
      const text = document.getElementById('console');
      const style = getComputedStyle(text);
      return {
        page: [document.documentElement.scrollWidth, document.documentElement.clientWidth],
        text: [text.scrollWidth, text.clientWidth],
        font: parseFloat(style.fontSize),
        whiteSpace: style.whiteSpace,
        lines: Math.round(text.getBoundingClientRect().height / parseFloat(style.lineHeight)),
      };
    });
    assert.ok(shown.page[0] <= PHONE.width && shown.page[1] === PHONE.width, `the page is ${shown.page[0]} px wide`);
    assert.ok(shown.text[0] <= shown.text[1], `the longest line needs ${shown.text[0]} px of ${shown.text[1]}`);
    assert.ok(shown.font < 16 && shown.font > 4, `the font is ${shown.font} px`);
    assert.equal(shown.whiteSpace, 'pre');
    assert.equal(shown.lines, 16, 'the 13 lines and 3 empty ones, none wrapped');
    await page.mouse.wheel(400, 0);
    await new Promise((resolve) => setTimeout(resolve, 100));
    assert.equal(await page.evaluate(() => window.scrollX), 0);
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

// A phone held upright and turned on its side: a touch screen and nothing
// else (no mouse, no fine pointer), three device pixels to a page pixel.
const PHONE = { width: 390, height: 844 };
const PHONE_TURNED = { width: 844, height: 390 };
const phones = [
  { name: 'upright', viewport: PHONE },
  { name: 'on its side', viewport: PHONE_TURNED },
];

function onPhone(viewport, extra = {}) {
  return { viewport, deviceScaleFactor: 3, device: { hasTouch: true, isMobile: true }, ...extra };
}

// A finger, through the browser's own touch input: it touches at frame
// pixel (x, y), may slide, and lifts. After each gesture a finger that
// lands off the board at the screen's top left and slides far past its
// bottom right parks the game's arrow at the board's bottom right, off every
// pixel `looks` reads.
async function finger(page) {
  const cdp = await page.context().newCDPSession(page);
  const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  const at = async (b, column, row, dx = 7, dy = 7) => {
    const { x0, y0 } = square(b, column, row);
    const { x, y } = await pagePoint(page, x0 + dx, y0 + dy);
    return { x, y, id: 1 };
  };
  const wait = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  const park = async () => {
    await wait(100);
    const size = page.viewportSize();
    await touch('touchStart', [{ x: 1, y: 1, id: 1 }]);
    await touch('touchMove', [{ x: size.width * 3, y: size.height * 3, id: 1 }]);
    await touch('touchEnd', []);
    await wait(50);
  };
  return {
    park,
    async tap(b, column, row, { then = park } = {}) {
      await touch('touchStart', [await at(b, column, row)]);
      await wait(40);
      await touch('touchMove', [await at(b, column, row, 9, 8)]); // a finger rolls a little
      await wait(40);
      await touch('touchEnd', []);
      await then();
    },
    async longPress(b, column, row) {
      await touch('touchStart', [await at(b, column, row)]);
      await wait(700);
      await touch('touchEnd', []);
      await park();
    },
    async pressAndSlide(b, column, row, toColumn, toRow) {
      await touch('touchStart', [await at(b, column, row)]);
      await wait(100);
      await touch('touchMove', [await at(b, toColumn, toRow)]);
      await wait(600);
      await touch('touchEnd', []);
      await park();
    },
  };
}

// Whether a square shows a mine, as a loss shows them: a red block whose
// top left reaches (3, 4) of the square, where no mark or count is drawn.
async function showsMine(page, b, column, row) {
  const { x0, y0 } = square(b, column, row);
  const [c] = await colours(page, [[x0 + 3, y0 + 4]]);
  return c === LIGHTRED;
}

const RED_MARK = { ring: hex(LIGHTRED), centre: hex(YELLOW) };
const BLUE_MARK = { ring: hex(LIGHTBLUE), centre: hex(YELLOW) };
const NO_MARK = { ring: hex(LIGHTGRAY), centre: hex(LIGHTGRAY) };

async function settledMark(page, b, column, row, wanted) {
  return settle(() => mark(page, b, column, row), (m) => m.ring === wanted.ring && m.centre === wanted.centre);
}

// The page's rectangles, in CSS pixels.
async function layout(page) {
  return page.evaluate(() => {
    const rect = (id) => {
      const r = document.getElementById(id).getBoundingClientRect();
      return { left: r.left, top: r.top, width: r.width, height: r.height };
    };
    return { board: rect('board-view'), status: rect('status'), canvas: rect('screen'), statusShown: !document.getElementById('status').hidden };
  });
}

describe('touch on a phone', () => {
  for (const phone of phones) {
    test(`a tap floods a board without mines, ${phone.name}`, async () => {
      const page = await open('?5+5+-1', onPhone(phone.viewport));
      const b = board(5, 5);
      const f = await finger(page);
      await f.park();
      assert.deepEqual(await settle(() => looks(page, b), (l) => l.flat().every((x) => x === 'raised')), all(b, 'raised'));
      await f.tap(b, 2, 2);
      assert.deepEqual(await settle(() => looks(page, b), (l) => l.flat().every((x) => x === 'sunken')), all(b, 'sunken'));
      await close(page);
    });

    test(`a tap floods a board without mines on the 640 x 350 screen at 4:3, ${phone.name}`, async () => {
      const page = await open('?5+5+-1#ega', onPhone(phone.viewport));
      const b = { columns: 5, rows: 5, left: 100, top: 25 + Math.trunc(((20 - 5) * 15) / 2) };
      const f = await finger(page);
      await f.park();
      assert.deepEqual(await settle(() => looks(page, b), (l) => l.flat().every((x) => x === 'raised')), all(b, 'raised'));
      const shown = await layout(page);
      // The board is shown at 4:3 too: 75 frame columns, its 75 rows on 103
      // canvas rows.
      assert.ok(Math.abs(shown.board.height / shown.board.width - 103 / 75) < 0.02,
                `board shown ${shown.board.width} x ${shown.board.height}`);
      await f.tap(b, 4, 4);
      assert.deepEqual(await settle(() => looks(page, b), (l) => l.flat().every((x) => x === 'sunken')), all(b, 'sunken'));
      await close(page);
    });

    test(`a long press puts the red mark and a second the blue, a tap leaves a red one closed, ${phone.name}`, async () => {
      const page = await open('?5+5+-1', onPhone(phone.viewport));
      await page.evaluate(() => {
        window.clicks = 0;
        window.menus = 0;
        window.addEventListener('click', () => window.clicks++);
        window.addEventListener('contextmenu', (event) => {
          if (!event.defaultPrevented) window.menus++;
        });
      });
      const b = board(5, 5);
      const f = await finger(page);
      await f.longPress(b, 3, 2);
      assert.deepEqual(await settledMark(page, b, 3, 2, RED_MARK), RED_MARK);
      await f.tap(b, 3, 2); // the left button does nothing on a mine mark
      await new Promise((resolve) => setTimeout(resolve, 300));
      assert.deepEqual(await mark(page, b, 3, 2), RED_MARK);
      await f.longPress(b, 3, 2);
      assert.deepEqual(await settledMark(page, b, 3, 2, BLUE_MARK), BLUE_MARK);
      const looked = await looks(page, b);
      assert.equal(looked[2][3], 'raised', 'the marked square stays closed');
      assert.equal(looked[2][2], 'raised', 'and nothing else opened');
      assert.deepEqual(await page.evaluate(() => ({ clicks: window.clicks, menus: window.menus })), { clicks: 0, menus: 0 },
                       'no tap was also a click, no press opened a menu');
      await close(page);
    });

    test(`a long press that slides off its square does nothing, ${phone.name}`, async () => {
      const page = await open('?5+5+-1', onPhone(phone.viewport));
      const b = board(5, 5);
      await (await finger(page)).pressAndSlide(b, 1, 1, 3, 3);
      await new Promise((resolve) => setTimeout(resolve, 500));
      assert.deepEqual(await looks(page, b), all(b, 'raised'));
      assert.deepEqual(await mark(page, b, 1, 1), NO_MARK);
      assert.deepEqual(await mark(page, b, 3, 3), NO_MARK);
      await close(page);
    });
  }

  test('after a game a tap is the key that starts the next one', async () => {
    const awaiting = 'minehunt \u2014 a key for a new game, Esc to quit';
    const page = await open('?2+1+1', onPhone(PHONE)); // one mine in two squares
    const b = board(2, 1);
    const f = await finger(page);
    await f.tap(b, 0, 0);
    assert.equal(await settle(() => page.title(), (title) => title === awaiting), awaiting, 'won or lost at the first tap');
    await new Promise((resolve) => setTimeout(resolve, 300));
    assert.equal(await page.title(), awaiting, 'a touch off the board is not the key');
    await f.tap(b, 1, 0);
    assert.equal(await settle(() => page.title(), (title) => title === 'minehunt'), 'minehunt');
    assert.deepEqual(await settle(() => looks(page, b), (l) => l.flat().every((x) => x === 'raised')), all(b, 'raised'),
                     'a new game, its squares untouched by that tap');
    await close(page);
  });

  // The same field each time: the clock stands still at `second`, and games
  // are seeded from it.
  const stillClock = (second) => ({ before: `Date.now = () => ${second * 1000};` });

  test('a tap on an opened number with its mine marked opens around it; a tap on a mine loses', async () => {
    // Three squares, one mine: find a field whose mine is not the middle square.
    const b = board(3, 1);
    let second = 1700000000;
    let mine = -1;
    for (let tries = 0; tries < 20 && mine < 0; tries++, second++) {
      const page = await open('?3+1+1', onPhone(PHONE, stillClock(second)));
      const f = await finger(page);
      await f.tap(b, 1, 0);
      await settle(() => looks(page, b), (l) => l[0][1] !== 'raised');
      await new Promise((resolve) => setTimeout(resolve, 200));
      if (!(await showsMine(page, b, 1, 0))) {
        // The middle shows its 1; the left end tells which end the mine is at.
        await f.tap(b, 0, 0);
        await settle(() => looks(page, b), (l) => l[0][0] !== 'raised');
        await new Promise((resolve) => setTimeout(resolve, 200));
        mine = (await showsMine(page, b, 0, 0)) ? 0 : 2;
      }
      await close(page);
    }
    second--;
    assert.ok(mine >= 0, 'a field with the mine at an end');
    const safe = 2 - mine;

    const page = await open('?3+1+1', onPhone(PHONE, stillClock(second)));
    const f = await finger(page);
    await f.tap(b, 1, 0);
    assert.equal((await settle(() => looks(page, b), (l) => l[0][1] === 'sunken'))[0][1], 'sunken');
    await f.longPress(b, mine, 0);
    assert.deepEqual(await settledMark(page, b, mine, 0, RED_MARK), RED_MARK);
    assert.equal((await looks(page, b))[0][safe], 'raised');
    await f.tap(b, 1, 0);
    assert.equal((await settle(() => looks(page, b), (l) => l[0][safe] === 'sunken'))[0][safe], 'sunken', 'opened around the 1');
    assert.match(await settle(() => page.title(), (title) => title !== 'minehunt'), /a key for a new game/, 'and won');
    await close(page);

    const lost = await open('?3+1+1', onPhone(PHONE, stillClock(second)));
    await (await finger(lost)).tap(b, mine, 0);
    assert.equal(await settle(() => showsMine(lost, b, mine, 0), (x) => x), true, 'the mine shown on its red block');
    assert.equal(await showsMine(lost, b, 1, 0), false);
    assert.deepEqual((await looks(lost, b))[0][safe], 'raised', 'lost, not won: the safe squares stay closed');
    assert.match(await lost.title(), /a key for a new game/);
    await close(lost);
  });
});

describe('the phone view', () => {
  test('squares big enough for a finger, upright, for 9 x 9; figures for 16 x 16 and the default board', async (t) => {
    const boards = [
      { query: '?9+9+10', columns: 9, rows: 9 },
      { query: '?16+16', columns: 16, rows: 16 },
      { query: '', columns: 30, rows: 28 },
    ];
    const sizes = {};
    for (const phone of phones) {
      for (const { query, columns, rows } of boards) {
        const page = await open(query, onPhone(phone.viewport));
        if (query === '') {
          // A phone opened with no command line asks for the board first.
          await page.tap('#default-board');
          await page.waitForFunction(() => !document.getElementById('stage').hidden);
        }
        const b = board(columns, rows);
        await (await finger(page)).park();
        await settle(() => looks(page, b), (l) => l.flat().every((x) => x === 'raised'));
        const shown = await layout(page);
        const squareSize = shown.board.width / columns;
        assert.ok(Math.abs(shown.board.height / rows - squareSize) < 0.01, 'square squares');
        assert.ok(shown.board.left >= 0 && shown.board.top >= 0, 'the board on the screen');
        assert.ok(shown.board.left + shown.board.width <= phone.viewport.width + 0.01);
        assert.ok(shown.board.top + shown.board.height <= phone.viewport.height + 0.01);
        sizes[`${columns}x${rows} ${phone.name}`] = squareSize;
        t.diagnostic(`${columns} x ${rows} on ${phone.viewport.width} x ${phone.viewport.height}: squares ${squareSize.toFixed(1)} CSS px`);
        await close(page);
      }
    }
    assert.ok(sizes['9x9 upright'] >= 36, `9 x 9 upright: ${sizes['9x9 upright']} CSS px`);
  });

  test('the status lines are the frame\'s own pixels, above the board upright and beside it turned', async () => {
    const page = await open('?9+9+10', onPhone(PHONE));
    const b = board(9, 9);
    await (await finger(page)).park();
    await settle(() => looks(page, b), (l) => l.flat().every((x) => x === 'raised'));
    await settle(() => lineColours(page, TIME_LINE_Y), (line) => line.includes(LIGHTRED));
    const copied = async () => page.evaluate(() => {
      const frame = document.getElementById('screen');
      const shown = document.getElementById('status');
      const middle = Math.floor((frame.height - 1) / 2);
      const want = frame.getContext('2d').getImageData(0, middle - 15, 88, 30).data;
      const got = shown.getContext('2d').getImageData(0, 0, shown.width, shown.height).data;
      return { size: [shown.width, shown.height], same: want.length === got.length && want.every((v, i) => v === got[i]) };
    });
    assert.deepEqual(await settle(copied, (c) => c.same), { size: [88, 30], same: true });
    const upright = await layout(page);
    assert.equal(upright.statusShown, true);
    assert.ok(upright.status.top + upright.status.height <= upright.board.top + 0.01, 'above the board');
    assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById('status')).imageRendering), 'pixelated');
    // A mark made upright stays when the phone turns: the game goes on.
    await (await finger(page)).longPress(b, 4, 4);
    assert.deepEqual(await settledMark(page, b, 4, 4, RED_MARK), RED_MARK);
    await page.setViewportSize(PHONE_TURNED);
    const turned = await settle(() => layout(page), (l) => l.board.width < l.board.height * 1.01 && l.status.left + l.status.width <= l.board.left + 0.01);
    assert.ok(turned.status.left + turned.status.width <= turned.board.left + 0.01, 'beside the board');
    assert.ok(turned.board.top + turned.board.height <= PHONE_TURNED.height + 0.01, 'the board fits the turned screen');
    assert.deepEqual(await mark(page, b, 4, 4), RED_MARK, 'the same game');
    assert.equal(await page.evaluate(() => performance.getEntriesByName('first-frame').length), 1, 'not started again');
    await (await finger(page)).tap(b, 0, 0); // the finger still lands where the board is shown
    assert.notEqual((await settle(() => looks(page, b), (l) => l[0][0] !== 'raised'))[0][0], 'raised');
    await close(page);
  });
});

// Waits until the page shows the program started with this query, its
// board of b's size raised everywhere. With a mouse, the arrow is parked off the squares looked at first.
async function showsBoard(page, query, b, { mouse = false } = {}) {
  await page.waitForFunction((wanted) => location.search === wanted && !document.getElementById('stage').hidden, query);
  if (mouse) await parkPointer(page);
  const seen = await settle(() => looks(page, b), (l) => l.flat().every((x) => x === 'raised'));
  assert.deepEqual(seen, all(b, 'raised'), `the ${b.columns} x ${b.rows} board`);
}

// A game on a phone: a long press marks the top left square, then a tap
// opens the bottom right one (or finds a mine there).
async function playByTouch(page, b) {
  const f = await finger(page);
  await f.longPress(b, 0, 0);
  assert.deepEqual(await settledMark(page, b, 0, 0, RED_MARK), RED_MARK, 'a long press marks');
  const [column, row] = [b.columns - 1, b.rows - 1];
  await f.tap(b, column, row);
  const seen = await settle(() => looks(page, b), (l) => l[row][column] !== 'raised');
  assert.notEqual(seen[row][column], 'raised', 'a tap opens');
}

describe('choosing a board', () => {
  test('a phone asks before a game; each classic board is chosen on the page, then during a game and after the end', async () => {
    const page = await open('', onPhone(PHONE));
    assert.equal(await page.evaluate(() => document.getElementById('menu-dialog').open), true, 'the choice comes first');
    assert.equal(await page.evaluate(() => performance.getEntriesByName('first-frame').length), 0, 'no game yet');
    const choices = await page.$$eval('#boards a', (links) => links.map((a) => a.textContent.replace(/\s+/g, ' ').trim()));
    assert.deepEqual(choices, ['9 × 9 10 mines', '16 × 16 40 mines', '30 × 16 99 mines', '30 × 28 134 mines, the default']);
    assert.match(await page.innerText('#menu-dialog'), /Long press: mark it/, 'how to play, by touch');

    await page.tap('#boards a[data-words="9 9 10"]');
    await showsBoard(page, '?9+9+10', board(9, 9));
    await playByTouch(page, board(9, 9));

    await page.tap('#menu'); // during the game
    await page.waitForSelector('#menu-dialog[open]');
    await page.tap('#boards a[data-words="16 16 40"]');
    await showsBoard(page, '?16+16+40', board(16, 16));
    await playByTouch(page, board(16, 16));

    await page.keyboard.press('Escape'); // the program ends
    await ending(page);
    assert.equal(await page.isVisible('#text #chooser'), true, 'the choice below what the program wrote');
    await page.tap('#boards a[data-words="30 16 99"]');
    await showsBoard(page, '?30+16+99', board(30, 16));
    await playByTouch(page, board(30, 16));
    await close(page);
  });

  test('between games the choice is there too, and the default board starts from it', async () => {
    const page = await open('?2+1+1', onPhone(PHONE)); // one mine in two squares
    const b = board(2, 1);
    await (await finger(page)).tap(b, 0, 0);
    const awaiting = 'minehunt \u2014 a key for a new game, Esc to quit';
    assert.equal(await settle(() => page.title(), (title) => title === awaiting), awaiting, 'the game is over');
    await page.tap('#menu');
    await page.waitForSelector('#menu-dialog[open]');
    assert.equal(await page.title(), awaiting, 'a tap on the control is not the key for the next game');
    await page.tap('#default-board');
    await showsBoard(page, '', board(30, 28));
    assert.equal(await page.evaluate(() => document.getElementById('menu-dialog').open), false,
                 'chosen once, the page does not ask again');
    await close(page);
  });

  test('keys typed in the choice never reach the game, and after it the next key is the game\'s alone', async () => {
    const page = await open('?5+5+-1');
    const b = board(5, 5);
    await click(page, b, 2, 2, 'right');
    await parkPointer(page);
    assert.deepEqual(await settledMark(page, b, 2, 2, RED_MARK), RED_MARK);
    await page.click('#menu');
    await page.waitForSelector('#menu-dialog[open]');
    await page.click('#numbers [name=width]');
    await page.keyboard.type('12');
    await page.keyboard.press('Escape'); // closes the choice, and is not the game's Esc
    await page.waitForFunction(() => !document.getElementById('menu-dialog').open);
    await new Promise((resolve) => setTimeout(resolve, 300));
    assert.deepEqual(await mark(page, b, 2, 2), RED_MARK, 'the same game goes on');
    assert.equal(await page.isVisible('#again'), false, 'and the program too');
    await page.keyboard.press('Enter');
    assert.deepEqual(await settledMark(page, b, 2, 2, NO_MARK), NO_MARK, 'Enter started a new game');
    assert.equal(await page.evaluate(() => document.getElementById('menu-dialog').open), false, 'and opened nothing');

    await page.click('#menu');
    await page.fill('#numbers [name=width]', '7');
    await page.fill('#numbers [name=height]', '6');
    await page.fill('#numbers [name=mines]', '-1');
    await page.press('#numbers [name=mines]', 'Enter');
    await showsBoard(page, '?7+6+-1', board(7, 6), { mouse: true });
    await close(page);
  });
});

describe('how to play on a phone', () => {
  test('a few lines outside the canvas, one centred block with the status lines and the board', async () => {
    const page = await open('?9+9+10', onPhone(PHONE));
    await settle(() => looks(page, board(9, 9)), (l) => l.flat().every((x) => x === 'raised'));
    const shown = await page.evaluate(() => {
      const rect = (id) => {
        const r = document.getElementById(id).getBoundingClientRect();
        return { left: r.left, top: r.top, right: r.right, bottom: r.bottom };
      };
      const controls = document.getElementById('controls');
      return { text: controls.innerText, shown: !controls.hidden, controls: rect('controls'), status: rect('status'),
               board: rect('board-view'), bar: rect('bar') };
    });
    assert.equal(shown.shown, true);
    for (const line of [/Tap: open a square/, /Long press: mark it/, /Tap a number whose mines are marked: open around it/,
      /After a game, tap the board for the next one/]) {
      assert.match(shown.text, line);
    }
    const near = (a, b, what, within = 1) => assert.ok(Math.abs(a - b) < within, `${what}: ${a} and ${b}`);
    assert.ok(shown.controls.top >= shown.board.bottom, 'below the board, off the canvas');
    assert.ok(shown.controls.bottom <= PHONE.height && shown.controls.left >= 0 && shown.controls.right <= PHONE.width);
    near(shown.status.bottom, shown.board.top, 'the status lines right above the board');
    near((shown.status.left + shown.status.right) / 2, PHONE.width / 2, 'the status lines centred');
    near((shown.board.left + shown.board.right) / 2, PHONE.width / 2, 'the board centred');
    // Centred in the room the page's controls leave (their strip has a
    // margin of its own below them).
    near(shown.status.top - shown.bar.bottom, PHONE.height - shown.controls.bottom, 'the block centred below the controls', 5);
    assert.ok(shown.status.top > shown.bar.bottom, 'clear of the controls');
    await close(page);
  });

  test('a finger leaves the game\'s arrow out of the picture; a mouse brings it back', async () => {
    const page = await open('?5+5+-1', onPhone(PHONE));
    const b = board(5, 5);
    await (await finger(page)).tap(b, 2, 2, { then: () => new Promise((resolve) => setTimeout(resolve, 100)) });
    assert.deepEqual(await settle(() => looks(page, b), (l) => l.flat().every((x) => x === 'sunken')), all(b, 'sunken'));
    // The finger lifted at (x0 + 9, y0 + 8): the arrow would have its black
    // edge one row below and its white inside two rows further, one right.
    const { x0, y0 } = square(b, 2, 2);
    const spots = [[x0 + 9, y0 + 9], [x0 + 10, y0 + 11]];
    assert.deepEqual((await colours(page, spots)).map(hex), [LIGHTGRAY, LIGHTGRAY].map(hex), 'no arrow');
    const at = await pagePoint(page, x0 + 9, y0 + 8);
    await page.mouse.move(at.x, at.y);
    const seen = await settle(async () => (await colours(page, spots)).map(hex), (c) => c[0] === hex(BLACK));
    assert.deepEqual(seen, [BLACK, WHITE].map(hex), 'the arrow with the mouse');
    await close(page);
  });
});

describe('a page that installs and works offline', () => {
  test('names its manifest and icons, and starts again with no network', async () => {
    const page = await open('?5+5+-1');
    assert.ok(version, 'MINEHUNT_VERSION names the project\'s version');
    const said = await page.evaluate(() => document.getElementById('chooser').textContent);
    assert.ok(said.includes(`minehunt ${version}\n`), 'the page says the version');
    const manifest = await page.evaluate(async () => {
      const link = document.querySelector('link[rel=manifest]');
      const response = await fetch(link.href);
      const body = await response.json();
      const icons = [];
      for (const icon of body.icons) {
        const image = new Image();
        image.src = new URL(icon.src, link.href);
        await image.decode();
        icons.push([icon.sizes, image.naturalWidth, image.naturalHeight]);
      }
      // Each shortcut's address, as the installed page would open it, and
      // the address the page's own board choice of that name opens.
      const links = [...document.querySelectorAll('#boards a')].map((a) => [new URL(a.getAttribute('href'), location.href), a]);
      const shortcuts = body.shortcuts.map((shortcut) => {
        const url = new URL(shortcut.url, link.href);
        const same = links.find(([address]) => address.pathname === url.pathname && address.search === url.search);
        return [shortcut.name, url.search, same ? same[1].dataset.words : null];
      });
      return { display: body.display, theme: body.theme_color, name: body.name, icons, shortcuts };
    });
    assert.deepEqual(manifest, {
      display: 'standalone',
      theme: '#000000',
      name: 'minehunt',
      icons: [['192x192', 192, 192], ['512x512', 512, 512]],
      shortcuts: [
        ['9 × 9 board, 10 mines', '?9+9+10', '9 9 10'],
        ['16 × 16 board, 40 mines', '?16+16+40', '16 16 40'],
        ['30 × 16 board, 99 mines', '?30+16+99', '30 16 99'],
      ],
    });
    await page.evaluate(async () => {
      await navigator.serviceWorker.ready;
      if (!navigator.serviceWorker.controller) {
        await new Promise((resolve) => navigator.serviceWorker.addEventListener('controllerchange', resolve));
      }
    });
    await page.context().setOffline(true);
    await page.goto(`${origin}/index.html?4+4+-1`);
    await page.waitForFunction(() => !document.getElementById('stage').hidden || !document.getElementById('again').hidden);
    const b = board(4, 4);
    await parkPointer(page);
    assert.deepEqual(await settle(() => looks(page, b), (l) => l.flat().every((x) => x === 'raised')), all(b, 'raised'));
    await click(page, b, 1, 1);
    await parkPointer(page);
    assert.deepEqual(await settle(() => looks(page, b), (l) => l.flat().every((x) => x === 'sunken')), all(b, 'sunken'));
    await close(page);
  });
});

describe('the command line in the address', () => {
  test('a single word of a million characters reads as it would whole', async () => {
    // 1,048,575 zeros and a 5: the first word is a digit and reads 5.
    const page = await open('?' + '0'.repeat(2 ** 20 - 1) + '5+5+-1');
    const b = board(5, 5);
    await parkPointer(page);
    assert.deepEqual(await settle(() => looks(page, b), (l) => l.flat().every((x) => x === 'raised')), all(b, 'raised'));
    const right = b.left + 15 * b.columns;
    assert.deepEqual((await colours(page, [[right + 1, b.top + 7], [right + 30, b.top + 7]])).map(hex), [hex(BLACK), hex(BLACK)],
                     'five columns, not the default thirty');
    await click(page, b, 4, 4);
    await parkPointer(page);
    assert.deepEqual(await settle(() => looks(page, b), (l) => l.flat().every((x) => x === 'sunken')), all(b, 'sunken'));
    await close(page);
  });

  test('a million words read nothing: the default board, and the game plays', async () => {
    const page = await open('?' + '5+'.repeat(1000000));
    const b = board(30, 28);
    await parkPointer(page);
    assert.deepEqual(await settle(() => looks(page, b), (l) => l.flat().every((x) => x === 'raised')), all(b, 'raised'));
    const time = await settle(() => lineColours(page, TIME_LINE_Y), (line) => line.includes(LIGHTRED));
    assert.ok(time.includes(LIGHTRED), 'the time line drawn');
    await click(page, b, 0, 0, 'right');
    await parkPointer(page);
    assert.deepEqual(await settledMark(page, b, 0, 0, RED_MARK), RED_MARK);
    await close(page);
  });

  test('after the usage text the three numbers can be changed on the page', async () => {
    const page = await open('?x');
    await ending(page);
    assert.equal(await page.isVisible('#numbers'), true);
    await page.fill('#numbers [name=width]', '5');
    await page.fill('#numbers [name=height]', '5');
    await page.fill('#numbers [name=mines]', '-1');
    await page.click('#numbers button[type=submit]');
    await page.waitForFunction(() => !document.getElementById('stage').hidden);
    assert.equal(new URL(page.url()).search, '?5+5+-1');
    await parkPointer(page);
    const b = board(5, 5);
    assert.deepEqual(await settle(() => looks(page, b), (l) => l.flat().every((x) => x === 'raised')), all(b, 'raised'));
    await close(page);
  });
});

describe('the 640 x 350 screen', () => {
  test('#ega gives the 640 x 350 screen at 4:3 on a 640 x 480 canvas, the default 30 x 20 board centred on it', async () => {
    const page = await open('#ega');
    await parkPointer(page);
    const size = await page.evaluate(() => [document.getElementById('screen').width, document.getElementById('screen').height]);
    assert.deepEqual(size, [640, 480]);
    const b = { columns: 30, rows: 20, left: 100, top: 25 };
    assert.deepEqual(await settle(() => looks(page, b), (l) => l.flat().every((x) => x === 'raised')), all(b, 'raised'));
    const below = b.top + 15 * b.rows;
    assert.deepEqual((await colours(page, [[b.left + 7, below + 1], [b.left + 7, b.top - 2]])).map(hex), [hex(BLACK), hex(BLACK)]);
    // The status lines centred on the shorter screen: rows 164 and 184.
    const mines = await lineColours(page, 164);
    assert.ok(mines.includes(LIGHTRED), 'the mines line');
    assert.equal(await page.evaluate(() => document.getElementById('console').textContent), '', 'no warning');
    await close(page);
  });

  // The same board both ways (no mines, so no chance in it): every canvas
  // row of the tall one is the square one's row at its centre.
  test('#ega repeats each row where its centre falls; #ega-square shows the 350 rows as they are', async () => {
    // 12 x 8 squares centred on the 20 rows below y 25.
    const b = { columns: 12, rows: 8, left: 100, top: 25 + Math.trunc(((20 - 8) * 15) / 2) };
    const pages = [];
    for (const fragment of ['#ega', '#ega-square']) {
      const page = await open('?12+8+-1' + fragment);
      await parkPointer(page);
      assert.deepEqual(await settle(() => looks(page, b), (l) => l.flat().every((x) => x === 'raised')), all(b, 'raised'));
      pages.push(page);
    }
    const [tall, square] = await Promise.all(pages.map(canvasLines));
    assert.equal(square.length, 350);
    assert.equal(tall.length, 480);
    // Left of x 88 the time line may have turned between the two readings.
    const rightOfStatus = (line) => line.split(',').slice(88 * 4).join(',');
    const wrong = [];
    for (let s = 0; s < tall.length; s++) {
      if (rightOfStatus(tall[s]) !== rightOfStatus(square[sourceRow(pages[0].screen, s)])) wrong.push(s);
    }
    assert.deepEqual(wrong, [], 'canvas rows that do not show the frame row at their centre');
    // A click opens the square where the tall picture shows it: the bottom
    // right one floods the board.
    await click(pages[0], b, 11, 7);
    await parkPointer(pages[0]);
    assert.deepEqual(await settle(() => looks(pages[0], b), (l) => l.flat().every((x) => x === 'sunken')), all(b, 'sunken'));
    for (const page of pages) await close(page);
  });

  test('a fragment naming no screen warns on the console and gives the 640 x 480 one', async () => {
    const page = await open('?5+5+-1#cga');
    const size = await page.evaluate(() => [document.getElementById('screen').width, document.getElementById('screen').height]);
    assert.deepEqual(size, [FRAME_WIDTH, FRAME_HEIGHT]);
    assert.equal(await page.evaluate(() => document.getElementById('console').textContent),
                 "minehunt: the address's fragment 'cga' is not a screen: use ega (640 x 350 at 4:3), " +
                 'ega-square (640 x 350, square pixels) or vga (640 x 480, the default)\n');
    await parkPointer(page);
    const b = board(5, 5);
    assert.deepEqual(await settle(() => looks(page, b), (l) => l.flat().every((x) => x === 'raised')), all(b, 'raised'));
    await close(page);
  });
});

describe('the page title and fullscreen', () => {
  test('the title asks for a key after a game and is plain again in the next', async () => {
    const awaiting = 'minehunt \u2014 a key for a new game, Esc to quit';
    const won = await open('?2+2+4');
    assert.equal(await settle(() => won.title(), (title) => title === awaiting), awaiting, 'after a win at once');
    await close(won);

    const page = await open('?2+2+3');
    assert.equal(await page.title(), 'minehunt');
    const b = board(2, 2);
    await click(page, b, 0, 0); // three mines in four squares: won or lost, the game is over
    assert.equal(await settle(() => page.title(), (title) => title === awaiting), awaiting);
    await page.keyboard.press('n');
    assert.equal(await settle(() => page.title(), (title) => title === 'minehunt'), 'minehunt', 'a new game under way');
    await close(page);
  });

  test('Alt+Enter turns fullscreen on and off and never reaches the game; F11 is left to the browser', async () => {
    const page = await open('?5+5+-1');
    await page.evaluate(() => {
      window.taken = {};
      window.addEventListener('keydown', (event) => {
        window.taken[event.code] = event.defaultPrevented;
      });
    });
    const b = board(5, 5);
    await click(page, b, 2, 2, 'right');
    await parkPointer(page);
    assert.deepEqual(await settledMark(page, b, 2, 2, RED_MARK), RED_MARK);
    await page.keyboard.press('Alt+Enter');
    const on = await settle(() => page.evaluate(() => document.fullscreenElement !== null), (x) => x);
    await new Promise((resolve) => setTimeout(resolve, 300));
    // Enter reaching the game would have started a new one, the mark gone.
    assert.deepEqual(await mark(page, b, 2, 2), RED_MARK, 'the game in progress goes on');
    assert.equal(on, true, 'fullscreen');
    await page.keyboard.press('Alt+Enter');
    assert.equal(await settle(() => page.evaluate(() => document.fullscreenElement === null), (x) => x), true, 'and back');
    assert.deepEqual(await mark(page, b, 2, 2), RED_MARK);
    await page.keyboard.press('F11');
    await new Promise((resolve) => setTimeout(resolve, 300));
    assert.deepEqual(await mark(page, b, 2, 2), RED_MARK, 'F11 is not the game\'s either');
    assert.deepEqual(await page.evaluate(() => window.taken), { AltLeft: false, Enter: true, F11: false });
    assert.equal(await page.isVisible('#fullscreen'), true, 'the page has a control for it');
    await close(page);
  });
});

describe('the mouse through Pointer Events', () => {
  // The page reports a second button pressed while the first is held, and
  // the first let go while the second is held, as moves with new buttons:
  // each is a change of its own for the game. Left held, right added, left
  // let go is a right press over a pushed-in square: it marks the square and
  // ends the press; the last release then opens nothing.
  test('a chord of both buttons reaches the game change by change', async () => {
    const page = await open('?5+5+-1');
    const b = board(5, 5);
    await pointAt(page, b, 2, 2);
    await page.mouse.down({ button: 'left' });
    await pointAt(page, b, 0, 4);
    await pointAt(page, b, 2, 2); // the press preview follows the arrow back
    await page.mouse.down({ button: 'right' });
    await page.mouse.up({ button: 'left' });
    await page.mouse.up({ button: 'right' });
    await parkPointer(page);
    assert.deepEqual(await settledMark(page, b, 2, 2, RED_MARK), RED_MARK);
    await new Promise((resolve) => setTimeout(resolve, 300));
    assert.deepEqual(await looks(page, b), all(b, 'raised'), 'nothing opened');
    await close(page);
  });
});
