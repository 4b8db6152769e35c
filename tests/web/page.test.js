// Plays the browser build as a player does, in the engine MINEHUNT_ENGINE
// names (chromium, firefox or webkit; browsers.js drives each): the real
// page, served by this test from 127.0.0.1, gets real mouse, key and touch
// events, and what the player would see is read back from the page's text
// and from the canvas, whose picture goes to the tests' one screen reader
// (web_frame_reader, MINEHUNT_FRAME_READER), so a square, a mark or a
// status line is judged here by the same rule as on every other host.
// Every scenario runs in every engine; one that needs what an engine cannot
// do skips there, saying why. Run by CTest after tests/web/prepare.sh has
// built the page (MINEHUNT_SITE) and installed the drivers (NODE_PATH).
'use strict';

const { describe, test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync, spawn } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const { launchEngine, onPath, sleep } = require('./browsers.js');
const { serveSite } = require('./site_server.js');

const site = process.env.MINEHUNT_SITE;
const usageProgram = process.env.MINEHUNT_USAGE_TEXT;
const readerProgram = process.env.MINEHUNT_FRAME_READER;
const version = process.env.MINEHUNT_VERSION;
const engineName = process.env.MINEHUNT_ENGINE || 'chromium';

const FRAME_WIDTH = 640;
const FRAME_HEIGHT = 480;
const SETTLE_MS = 5000; // how long the page may take to show what a step leads to
const AWAITING = 'minehunt \u2014 a key for a new game, Esc to quit';
const AWAITING_TAP = 'minehunt \u2014 tap the board for a new game'; // on a touch screen

// The board as the game lays it out: 15-pixel squares from x 100, a board
// shorter than the screen's default (28 rows from y 30; 20 from y 25 on the
// 640 x 350 screen) centred on its rows.
function board(columns, rows, frameRows = FRAME_HEIGHT) {
  const [defaultRows, top] = frameRows === FRAME_HEIGHT ? [28, 30] : [20, 25];
  return { columns, rows, left: 100, top: top + Math.trunc(((defaultRows - rows) * 15) / 2) };
}

function square(b, column, row) {
  return { x0: b.left + 15 * column, y0: b.top + 15 * row };
}

// The frame pixels the board covers, as the reader gives a box.
function boardBox(b) {
  return [b.left, b.top, b.left + 15 * b.columns - 1, b.top + 15 * b.rows - 1];
}

// The screen an address asks for: the reader's name for it, its frame's
// rows, and whether the canvas shows them tall (the 640 x 350 screen's rows
// repeated to 480: canvas row s shows frame row floor((2s + 1) * 350 / 960)).
function screenOf(query) {
  const fragment = decodeURIComponent(query.split('#')[1] || '').toLowerCase();
  if (fragment === 'ega') return { name: 'ega', rows: 350, tall: true };
  if (fragment === 'ega-square') return { name: 'ega-square', rows: 350, tall: false };
  return { name: 'vga', rows: FRAME_HEIGHT, tall: false };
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

let server;
let engine;

before(async () => {
  assert.ok(site && fs.existsSync(path.join(site, 'index.html')), 'MINEHUNT_SITE names a built page');
  assert.ok(readerProgram && fs.existsSync(readerProgram), 'MINEHUNT_FRAME_READER names the screen reader');
  server = await serveSite(site);
  const started = Date.now();
  engine = await launchEngine(engineName, {
    chromiumPath: process.env.CHROMIUM || onPath(['chromium', 'chromium-browser']),
    firefoxPath: process.env.FIREFOX || onPath(['firefox-esr', 'firefox']),
    driverPath: process.env.WEBKIT_DRIVER || onPath(['WebKitWebDriver']),
  });
  engine.startMs = Date.now() - started;
});

after(async () => {
  if (engine) await engine.close();
  if (server) await server.close();
});

// Skips the scenario in an engine that cannot do this, with its reason.
function needs(t, ...features) {
  for (const feature of features) {
    const reason = engine.cannot[feature];
    if (reason) {
      t.skip(`${engineName}: ${reason}`);
      return false;
    }
  }
  return true;
}

const DESKTOP = { width: 1280, height: 720 };

// Opens the page with this command line in a fresh browser context and
// waits until the program shows its screen or has ended, or the page asks
// for a board. prepare: a script run before the page's own (site_server.js);
// touch: a touch screen and nothing else.
async function open(query, { viewport = DESKTOP, deviceScaleFactor = 1, prepare, touch = false } = {}) {
  const folder = prepare ? server.prepare(prepare) : `${server.origin}/`;
  const page = await engine.open(`${folder}index.html${query}`, { viewport, deviceScaleFactor, touch });
  page.screen = screenOf(query);
  await page.waitFor(() => !document.getElementById('stage').hidden || !document.getElementById('again').hidden ||
                           document.getElementById('menu-dialog').open);
  return page;
}

async function close(page) {
  try {
    assert.deepEqual(await page.allErrors(), [], 'nothing in the console, no error');
  } finally {
    await engine.closePage(page);
  }
}

// What the canvas shows, read by web_frame_reader: the status lines, the
// arrow, the box of what is drawn and, given a board, one letter a square
// (R raised, M and P its marks, S sunken, X a mine shown, ? anything else).
async function picture(page, b) {
  const url = await page.evaluate(() => document.getElementById('screen').toDataURL('image/png'));
  const png = Buffer.from(url.slice(url.indexOf(',') + 1), 'base64');
  const args = b ? [page.screen.name, String(b.columns), String(b.rows)] : [page.screen.name];
  const said = await new Promise((resolve, reject) => {
    const reader = spawn(readerProgram, args, { stdio: ['pipe', 'pipe', 'inherit'] });
    let out = '';
    reader.stdout.on('data', (data) => (out += data));
    reader.on('close', (code) => (code === 0 ? resolve(out) : reject(new Error(`web_frame_reader ended with ${code}`))));
    reader.stdin.end(png);
  });
  return JSON.parse(said);
}

async function squares(page, b) {
  return (await picture(page, b)).squares;
}

// Reads again and again until the reading passes `done` or the page has had
// SETTLE_MS; returns the last reading for the test to assert on.
async function settle(read, done) {
  const until = Date.now() + SETTLE_MS;
  for (;;) {
    const reading = await read();
    if (done(reading) || Date.now() > until) return reading;
    await sleep(25);
  }
}

// Every square the same letter.
function all(b, letter) {
  return Array(b.rows).fill(letter.repeat(b.columns));
}

async function settledSquares(page, b, wanted) {
  return settle(() => squares(page, b), (seen) => seen.join() === wanted.join());
}

async function settledAll(page, b, letter) {
  return settledSquares(page, b, all(b, letter));
}

// The letter of one square, once it shows `wanted` or the page has had its time.
async function settledSquare(page, b, column, row, wanted) {
  return (await settle(() => squares(page, b), (seen) => seen[row][column] === wanted))[row][column];
}

async function letterAt(page, b, column, row) {
  return (await squares(page, b))[row][column];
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
  await page.mouse.click(at.x, at.y, button);
}

// The system pointer to the page's bottom right corner: the game's arrow
// then rests at the board's bottom right, off the squares' faces.
async function parkPointer(page) {
  const size = page.viewportSize();
  await page.mouse.move(size.width - 1, size.height - 1);
}

async function ending(page) {
  await page.waitFor(() => !document.getElementById('again').hidden);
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

describe(`the page in ${engineName}`, () => {
  test('draws the raised board of the default game with its status lines', async (t) => {
    t.diagnostic(`${engineName} started in ${engine.startMs} ms`);
    const page = await open('');
    await parkPointer(page);
    const b = board(30, 28);
    assert.deepEqual(await settledAll(page, b, 'R'), all(b, 'R'));
    // The time line is first drawn when the clock's second turns.
    const shown = await settle(() => picture(page, b), (p) => p.timeColour === 'red');
    assert.equal(shown.mines, 'Mines:  134', 'light red over black');
    assert.match(shown.time, /^ Time: {4}[0-9]$/);
    assert.equal(shown.timeColour, 'red');
    assert.equal(shown.whole, true, 'every pixel one of the 16 colours');
    assert.deepEqual(shown.drawn, boardBox(b), 'nothing drawn beyond the board and the status lines');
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
    // WebKit names crisp-edges for it, which is the same nearest-neighbour scaling.
    assert.match(shown.rendering, /^(pixelated|crisp-edges|-webkit-optimize-contrast)$/);
    assert.equal(shown.cursor, 'none');
    await close(page);
  });

  test('takes the command line from the address, percent-escapes decoded', async () => {
    const page = await open('?%35+5+%2D1');
    await parkPointer(page);
    const b = board(5, 5);
    assert.deepEqual(await settledAll(page, b, 'R'), all(b, 'R'));
    assert.deepEqual((await picture(page, b)).drawn, boardBox(b), 'nothing drawn beyond a 5 x 5 board');
    // No mines (the third word is -1): one click opens the whole board.
    await click(page, b, 2, 2);
    await parkPointer(page);
    assert.deepEqual(await settledAll(page, b, 'S'), all(b, 'S'));
    await close(page);
  });
});

describe('the mouse', () => {
  test('a click on a board without mines floods it open', async () => {
    const page = await open('?5+5+-1');
    const b = board(5, 5);
    await click(page, b, 2, 2);
    await parkPointer(page);
    assert.deepEqual(await settledAll(page, b, 'S'), all(b, 'S'));
    await close(page);
  });

  // Twice: two frame pixels to a page pixel, and three device pixels to
  // two page pixels (a 150 % zoom), where frame pixels fall between page pixels.
  const setups = [
    { name: 'at a scale of 2', viewport: { width: 1300, height: 1000 }, deviceScaleFactor: 1 },
    { name: 'at 150 % zoom', viewport: { width: 1000, height: 800 }, deviceScaleFactor: 1.5, needs: ['zoom'] },
  ];
  for (const setup of setups) {
    test(`right clicks cycle the mark through mine, possible mine and none, ${setup.name}`, async (t) => {
      if (!needs(t, ...(setup.needs || []))) return;
      const page = await open('?5+5+-1', setup);
      await page.evaluate(() => {
        window.menus = [];
        window.addEventListener('contextmenu', (event) => window.menus.push(event.defaultPrevented));
      });
      const b = board(5, 5);
      for (const expected of ['M', 'P', 'R']) {
        await click(page, b, 3, 2, 'right');
        await pointAt(page, b, 0, 4); // the arrow off the square looked at
        assert.equal(await settledSquare(page, b, 3, 2, expected), expected);
      }
      const seen = await squares(page, b);
      assert.deepEqual(seen, all(b, 'R'), 'nothing opened, every mark gone again');
      assert.deepEqual(await page.evaluate(() => window.menus), [true, true, true], 'no context menu opened');
      await close(page);
    });
  }

  test('a board of nothing but mines is won at once: every mine marked, the time line green', async () => {
    const page = await open('?2+2+4');
    const b = board(2, 2);
    assert.deepEqual(await settledAll(page, b, 'M'), all(b, 'M'));
    const shown = await picture(page, b);
    assert.equal(shown.timeColour, 'green', 'the time line is green');
    assert.match(shown.time, /^ Time: {4}0$/);
    assert.equal(shown.mines, 'Mines:    0', 'the mines line stays red');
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
    await page.waitFor(() => !document.getElementById('stage').hidden);
    await parkPointer(page);
    const b = board(5, 5);
    assert.deepEqual(await settledAll(page, b, 'R'), all(b, 'R'));
    await close(page);
  });

  test('after a game has ended another key starts a new one', async () => {
    // One mine on two squares: the first click ends the game, won or lost.
    const page = await open('?2+1+1');
    const b = board(2, 1);
    await click(page, b, 0, 0);
    await parkPointer(page);
    const over = await settle(() => squares(page, b), (seen) => seen[0] === 'XM' || seen[0] === 'SM' || seen[0] === 'XR');
    assert.ok(['XM', 'SM', 'XR'].includes(over[0]), `lost (the mine shown) or won (the mine marked): ${over[0]}`);
    await page.keyboard.press('n');
    assert.deepEqual(await settledAll(page, b, 'R'), all(b, 'R'));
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
    const seen = await page.waitFor(() => Object.keys(window.taken).length === 7 && { stayed: window.stayed, taken: window.taken });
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
      assert.equal(await settledSquare(page, b, 2, 2, 'M'), 'M');
      await page.keyboard.press(key);
      assert.equal(await settledSquare(page, b, 2, 2, 'R'), 'R', `${key} started a new game`);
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
    const first = await settle(() => picture(page), (p) => p.timeColour === 'red');
    const later = await settle(() => picture(page), (p) => p.time !== first.time);
    assert.match(first.time, /^ Time: {4}[0-9]$/);
    assert.equal(Number(later.time.slice(7)), Number(first.time.slice(7)) + 1, 'the next second, with no input at all');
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

  // A phone's screen is narrower than the text's longest line at any size
  // that can be read: the text keeps its lines at 12 px at least, its block
  // scrolling sideways, never the page.
  test('on a 390 px phone the usage text is readable, its lines unwrapped, and only its own block scrolls sideways', async () => {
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
        overflow: style.overflowX,
        lines: Math.round(text.getBoundingClientRect().height / parseFloat(style.lineHeight)),
      };
    });
    assert.ok(shown.page[0] <= PHONE.width && shown.page[1] === PHONE.width, `the page is ${shown.page[0]} px wide`);
    assert.ok(shown.font >= 12 && shown.font < 16, `the font is ${shown.font} px`);
    assert.ok(shown.text[1] <= PHONE.width, `the block is ${shown.text[1]} px wide`);
    assert.equal(shown.whiteSpace, 'pre');
    assert.equal(shown.lines, 16, 'the 13 lines and 3 empty ones, none wrapped');
    assert.equal(shown.overflow, 'auto', 'the block scrolls sideways where its lines are longer');
    // The lines fade out at the edge past which more of them lies.
    const fades = () => page.evaluate(() => {
      const style = getComputedStyle(document.getElementById('console'));
      return [style.getPropertyValue('--more-left').trim(), style.getPropertyValue('--more-right').trim()];
    });
    assert.deepEqual(await fades(), ['0px', '2em'], 'more to the right');
    await page.evaluate(() => {
      const text = document.getElementById('console');
      text.scrollLeft = text.scrollWidth;
    });
    assert.deepEqual(await settle(fades, (f) => f[1] === '0px'), ['2em', '0px'], 'scrolled to the end: more to the left');
    if (!page.touchScreen) await page.mouse.move(PHONE.width / 2, PHONE.height / 2);
    await page.mouse.wheel(400, 0);
    await sleep(100);
    assert.equal(await page.evaluate(() => window.scrollX), 0, 'the page does not scroll sideways');
    await close(page);
  });

  test('a browser with no mouse, touchpad or pen has no mouse driver: status 2', async () => {
    const page = await open('', {
      prepare: () => {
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
      prepare: () => {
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
// else (no mouse, no fine pointer), three device pixels to a page pixel. An
// engine with no touch screen shows the same narrow page with a mouse.
const PHONE = { width: 390, height: 844 };
const PHONE_TURNED = { width: 844, height: 390 };
const phones = [
  { name: 'upright', viewport: PHONE },
  { name: 'on its side', viewport: PHONE_TURNED },
];

function onPhone(viewport, extra = {}) {
  return { viewport, deviceScaleFactor: 3, touch: !engine.cannot.touch, ...extra };
}

// A finger, through the engine's own touch input: it touches at frame pixel
// (x, y), may slide, and lifts. After each gesture a finger that lands off
// the board at the screen's top left and slides to its bottom right parks
// the game's pointer at the board's bottom right.
function finger(page) {
  const at = async (b, column, row, dx = 7, dy = 7) => {
    const { x0, y0 } = square(b, column, row);
    return pagePoint(page, x0 + dx, y0 + dy);
  };
  const park = async () => {
    await sleep(100);
    const size = page.viewportSize();
    await page.touch.start(1, 1);
    await page.touch.move(size.width - 1, size.height - 1);
    await page.touch.end();
    await sleep(50);
  };
  return {
    park,
    async tap(b, column, row, { then = park } = {}) {
      let p = await at(b, column, row);
      await page.touch.start(p.x, p.y);
      await sleep(40);
      p = await at(b, column, row, 9, 8); // a finger rolls a little
      await page.touch.move(p.x, p.y);
      await sleep(40);
      await page.touch.end();
      await then();
    },
    async longPress(b, column, row) {
      const p = await at(b, column, row);
      await page.touch.start(p.x, p.y);
      await sleep(700);
      await page.touch.end();
      await park();
    },
    async pressAndSlide(b, column, row, toColumn, toRow) {
      let p = await at(b, column, row);
      await page.touch.start(p.x, p.y);
      await sleep(100);
      p = await at(b, toColumn, toRow);
      await page.touch.move(p.x, p.y);
      await sleep(600);
      await page.touch.end();
      await park();
    },
  };
}

// The player of a phone page: a finger where the engine has a touch screen,
// else the mouse (a click opens, a right click marks).
function player(page) {
  if (page.touchScreen) {
    const f = finger(page);
    return { park: f.park, open: (b, c, r) => f.tap(b, c, r), mark: (b, c, r) => f.longPress(b, c, r) };
  }
  return {
    park: () => parkPointer(page),
    async open(b, c, r) {
      await click(page, b, c, r);
      await parkPointer(page);
    },
    async mark(b, c, r) {
      await click(page, b, c, r, 'right');
      await parkPointer(page);
    },
  };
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
    test(`a tap floods a board without mines, ${phone.name}`, async (t) => {
      if (!needs(t, 'touch')) return;
      const page = await open('?5+5+-1', onPhone(phone.viewport));
      const b = board(5, 5);
      const f = finger(page);
      await f.park();
      assert.deepEqual(await settledAll(page, b, 'R'), all(b, 'R'));
      await f.tap(b, 2, 2);
      assert.deepEqual(await settledAll(page, b, 'S'), all(b, 'S'));
      await close(page);
    });

    test(`a tap floods a board without mines on the 640 x 350 screen at 4:3, ${phone.name}`, async (t) => {
      if (!needs(t, 'touch')) return;
      const page = await open('?5+5+-1#ega', onPhone(phone.viewport));
      const b = board(5, 5, 350);
      const f = finger(page);
      await f.park();
      assert.deepEqual(await settledAll(page, b, 'R'), all(b, 'R'));
      const shown = await layout(page);
      // The board is shown at 4:3 too: 75 frame columns, its 75 rows on 103
      // canvas rows.
      assert.ok(Math.abs(shown.board.height / shown.board.width - 103 / 75) < 0.02,
                `board shown ${shown.board.width} x ${shown.board.height}`);
      await f.tap(b, 4, 4);
      assert.deepEqual(await settledAll(page, b, 'S'), all(b, 'S'));
      await close(page);
    });

    test(`a long press puts the red mark and a second the blue, a tap leaves a red one closed, ${phone.name}`, async (t) => {
      if (!needs(t, 'touch')) return;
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
      const f = finger(page);
      await f.longPress(b, 3, 2);
      assert.equal(await settledSquare(page, b, 3, 2, 'M'), 'M');
      await f.tap(b, 3, 2); // the left button does nothing on a mine mark
      await sleep(300);
      assert.equal(await letterAt(page, b, 3, 2), 'M');
      await f.longPress(b, 3, 2);
      assert.equal(await settledSquare(page, b, 3, 2, 'P'), 'P');
      const seen = await squares(page, b);
      assert.deepEqual(seen, ['RRRRR', 'RRRRR', 'RRRPR', 'RRRRR', 'RRRRR'], 'the marked square stays closed, nothing else opened');
      assert.deepEqual(await page.evaluate(() => ({ clicks: window.clicks, menus: window.menus })), { clicks: 0, menus: 0 },
                       'no tap was also a click, no press opened a menu');
      await close(page);
    });

    test(`a long press that slides off its square does nothing, ${phone.name}`, async (t) => {
      if (!needs(t, 'touch')) return;
      const page = await open('?5+5+-1', onPhone(phone.viewport));
      const b = board(5, 5);
      await finger(page).pressAndSlide(b, 1, 1, 3, 3);
      await sleep(500);
      assert.deepEqual(await squares(page, b), all(b, 'R'), 'nothing opened, nothing marked');
      await close(page);
    });
  }

  test('after a game a tap is the key that starts the next one', async (t) => {
    if (!needs(t, 'touch')) return;
    const page = await open('?2+1+1', onPhone(PHONE)); // one mine in two squares
    const b = board(2, 1);
    const f = finger(page);
    await f.tap(b, 0, 0);
    assert.equal(await settle(() => page.title(), (title) => title === AWAITING_TAP), AWAITING_TAP, 'won or lost at the first tap');
    await sleep(300);
    assert.equal(await page.title(), AWAITING_TAP, 'a touch off the board is not the key');
    await f.tap(b, 1, 0);
    assert.equal(await settle(() => page.title(), (title) => title === 'minehunt'), 'minehunt');
    assert.deepEqual(await settledAll(page, b, 'R'), all(b, 'R'), 'a new game, its squares untouched by that tap');
    await close(page);
  });

  // The same field each time: the clock stands still at `second`, and games
  // are seeded from it.
  const stillClock = (second) => ({ prepare: `Date.now = () => ${second * 1000};` });

  test('a tap on an opened number with its mine marked opens around it; a tap on a mine loses', async (t) => {
    if (!needs(t, 'touch')) return;
    // Three squares, one mine: find a field whose mine is not the middle square.
    const b = board(3, 1);
    let second = 1700000000;
    let mine = -1;
    for (let tries = 0; tries < 20 && mine < 0; tries++, second++) {
      const page = await open('?3+1+1', onPhone(PHONE, stillClock(second)));
      const f = finger(page);
      await f.tap(b, 1, 0);
      const middle = await settle(() => squares(page, b), (seen) => ['S', 'X'].includes(seen[0][1]));
      if (middle[0][1] === 'S') {
        // The middle shows its 1; the left end tells which end the mine is at.
        await f.tap(b, 0, 0);
        const left = await settle(() => squares(page, b), (seen) => ['S', 'X'].includes(seen[0][0]));
        mine = left[0][0] === 'X' ? 0 : 2;
      }
      await close(page);
    }
    second--;
    assert.ok(mine >= 0, 'a field with the mine at an end');
    const safe = 2 - mine;

    const page = await open('?3+1+1', onPhone(PHONE, stillClock(second)));
    const f = finger(page);
    await f.tap(b, 1, 0);
    assert.equal(await settledSquare(page, b, 1, 0, 'S'), 'S');
    await f.longPress(b, mine, 0);
    assert.equal(await settledSquare(page, b, mine, 0, 'M'), 'M');
    assert.equal(await letterAt(page, b, safe, 0), 'R');
    await f.tap(b, 1, 0);
    assert.equal(await settledSquare(page, b, safe, 0, 'S'), 'S', 'opened around the 1');
    assert.equal(await settle(() => page.title(), (title) => title !== 'minehunt'), AWAITING_TAP, 'and won');
    await close(page);

    const lost = await open('?3+1+1', onPhone(PHONE, stillClock(second)));
    await finger(lost).tap(b, mine, 0);
    const shown = await settle(() => squares(lost, b), (seen) => seen[0][mine] === 'X');
    const wanted = ['R', 'R', 'R'];
    wanted[mine] = 'X';
    assert.deepEqual(shown, [wanted.join('')], 'the mine shown on its red block; lost, not won: the safe squares stay closed');
    assert.equal(await lost.title(), AWAITING_TAP);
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
        if (query === '' && page.touchScreen) {
          // A phone opened with no command line asks for the board first.
          await page.tap('#default-board');
          await page.waitFor(() => !document.getElementById('stage').hidden);
        }
        const b = board(columns, rows);
        await player(page).park();
        assert.deepEqual(await settledAll(page, b, 'R'), all(b, 'R'));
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

  // Engines lay out in fractions of a CSS px (Chromium 1/64, Firefox 1/60),
  // so two edges placed at the same point may land that far apart.
  const UNIT = 1 / 30;
  test('the status lines are the frame\'s own pixels, above the board upright and beside it turned', async () => {
    const page = await open('?9+9+10', onPhone(PHONE));
    const b = board(9, 9);
    const hand = player(page);
    await hand.park();
    await settledAll(page, b, 'R');
    await settle(() => picture(page), (p) => p.timeColour === 'red');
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
    assert.ok(upright.status.top + upright.status.height <= upright.board.top + UNIT, 'above the board');
    assert.match(await page.evaluate(() => getComputedStyle(document.getElementById('status')).imageRendering),
                 /^(pixelated|crisp-edges|-webkit-optimize-contrast)$/);
    // A mark made upright stays when the phone turns: the game goes on.
    await hand.mark(b, 4, 4);
    assert.equal(await settledSquare(page, b, 4, 4, 'M'), 'M');
    await page.setViewportSize(PHONE_TURNED);
    const turned = await settle(() => layout(page), (l) => l.board.width < l.board.height * 1.01 && l.status.left + l.status.width <= l.board.left + UNIT);
    assert.ok(turned.status.left + turned.status.width <= turned.board.left + UNIT, 'beside the board');
    assert.ok(turned.board.top + turned.board.height <= PHONE_TURNED.height + UNIT, 'the board fits the turned screen');
    assert.equal(await letterAt(page, b, 4, 4), 'M', 'the same game');
    assert.equal(await page.evaluate(() => performance.getEntriesByName('first-frame').length), 1, 'not started again');
    await hand.open(b, 0, 0); // the pointer still lands where the board is shown
    assert.notEqual(await settle(() => letterAt(page, b, 0, 0), (letter) => letter !== 'R'), 'R');
    await close(page);
  });

  test('a finger leaves the game\'s arrow out of the picture; a mouse brings it back', async (t) => {
    if (!needs(t, 'touch')) return;
    const page = await open('?5+5+-1', onPhone(PHONE));
    const b = board(5, 5);
    await finger(page).tap(b, 2, 2, { then: () => sleep(100) });
    assert.deepEqual(await settledAll(page, b, 'S'), all(b, 'S'));
    // The finger lifted at (x0 + 9, y0 + 8).
    const { x0, y0 } = square(b, 2, 2);
    assert.equal((await picture(page, b)).pointer, null, 'no arrow');
    const at = await pagePoint(page, x0 + 9, y0 + 8);
    await page.mouse.move(at.x, at.y);
    const seen = await settle(() => picture(page, b), (p) => p.pointer !== null);
    assert.deepEqual(seen.pointer, [x0 + 9, y0 + 8], 'the arrow with the mouse, its tip where the mouse is');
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
        // A launcher that masks keeps the middle circle of 80 % of the width:
        // the mark within it, opaque black from there to the edges.
        const size = image.naturalWidth;
        const drawn = document.createElement('canvas');
        drawn.width = drawn.height = size;
        const context = drawn.getContext('2d');
        context.drawImage(image, 0, 0);
        const pixels = context.getImageData(0, 0, size, size).data;
        let outside = 0;
        for (let y = 0; y < size; y++) {
          for (let x = 0; x < size; x++) {
            const i = (y * size + x) * 4;
            const black = pixels[i] === 0 && pixels[i + 1] === 0 && pixels[i + 2] === 0 && pixels[i + 3] === 255;
            if (Math.hypot(x + 0.5 - size / 2, y + 0.5 - size / 2) > 0.4 * size && !black) outside++;
          }
        }
        icons.push([icon.sizes, icon.purpose || 'any', image.naturalWidth, image.naturalHeight,
                    outside === 0 ? 'black round the safe circle' : 'drawn past the safe circle']);
      }
      // Each shortcut's address, as the installed page would open it, and
      // the words and the name of the page's own board choice that opens it.
      const links = [...document.querySelectorAll('#boards a')].map((a) => [new URL(a.getAttribute('href'), location.href), a]);
      const shortcuts = body.shortcuts.map((shortcut) => {
        const url = new URL(shortcut.url, link.href);
        const same = links.find(([address]) => address.pathname === url.pathname && address.search === url.search);
        return [shortcut.name, url.search, same ? same[1].dataset.words : null,
                same ? same[1].textContent.replace(/\s+/g, ' ').trim() : null];
      });
      return { display: body.display, theme: body.theme_color, name: body.name, icons, shortcuts };
    });
    assert.deepEqual(manifest, {
      display: 'standalone',
      theme: '#000000',
      name: 'minehunt',
      icons: [
        ['192x192', 'any', 192, 192, 'drawn past the safe circle'],
        ['512x512', 'any', 512, 512, 'drawn past the safe circle'],
        ['512x512', 'maskable', 512, 512, 'black round the safe circle'],
      ],
      shortcuts: [
        ['9 × 9 board, 10 mines', '?9+9+10', '9 9 10', '9 × 9 board, 10 mines'],
        ['16 × 16 board, 40 mines', '?16+16+40', '16 16 40', '16 × 16 board, 40 mines'],
        ['30 × 16 board, 99 mines', '?30+16+99', '30 16 99', '30 × 16 board, 99 mines'],
      ],
    });
    await page.evaluate(async () => {
      await navigator.serviceWorker.ready;
      if (!navigator.serviceWorker.controller) {
        await new Promise((resolve) => navigator.serviceWorker.addEventListener('controllerchange', resolve));
      }
    });
    // The network gone: the server drops every request unanswered.
    server.offline = true;
    try {
      const before = await page.url();
      await page.goto(new URL('index.html?4+4+-1', before).href);
      await page.waitFor(() => !document.getElementById('stage').hidden || !document.getElementById('again').hidden);
      const b = board(4, 4);
      await parkPointer(page);
      assert.deepEqual(await settledAll(page, b, 'R'), all(b, 'R'));
      await click(page, b, 1, 1);
      await parkPointer(page);
      assert.deepEqual(await settledAll(page, b, 'S'), all(b, 'S'));
      await assert.rejects(fetch(`${server.origin}/index.html`), 'the network is gone indeed');
    } finally {
      server.offline = false;
    }
    await close(page);
  });
});

// Until the page's worker controls it.
async function controlled(page) {
  await page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    if (!navigator.serviceWorker.controller) {
      await new Promise((resolve) => navigator.serviceWorker.addEventListener('controllerchange', resolve));
    }
  });
}

describe('a new build of the page', () => {
  // A plain static server sends each file's Last-Modified and no
  // Cache-Control, so a browser may take a file 30 days old from its HTTP
  // cache for three days without asking again. The worker of a new build
  // must still cache that build's files, and the page run them.
  test('is what the page runs after one reload, whatever the browser keeps in its HTTP cache', async () => {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'minehunt-page-'));
    const month = new Date(Date.now() - 30 * 24 * 3600 * 1000);
    for (const file of fs.readdirSync(site)) {
      fs.copyFileSync(path.join(site, file), path.join(folder, file));
      fs.utimesSync(path.join(folder, file), month, month);
    }
    const plain = await serveSite(folder, { lastModified: true });
    let page = null;
    try {
      const address = `${plain.origin}/index.html?4+4+-1`;
      page = await engine.open(address, { viewport: DESKTOP, deviceScaleFactor: 1, touch: false });
      page.screen = screenOf('');
      await controlled(page);
      const cached = await page.evaluate(async () => caches.keys());
      assert.equal(cached.length, 1, `one cache: ${cached}`);
      // The next build: its page.js says so, and its worker names its cache anew.
      fs.appendFileSync(path.join(folder, 'page.js'), "\nwindow.minehuntBuild = 'next';\n");
      const worker = path.join(folder, 'service-worker.js');
      const source = fs.readFileSync(worker, 'utf8');
      assert.match(source, /const CACHE = 'minehunt-[0-9a-f]+';/);
      fs.writeFileSync(worker, source.replace(/const CACHE = 'minehunt-[0-9a-f]+';/, "const CACHE = 'minehunt-next';"));
      const asked = plain.requests.length;
      await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
      // The new worker has taken over once the old build's cache is gone.
      await page.waitFor(async () => (await caches.keys()).join() === 'minehunt-next');
      assert.ok(plain.requests.slice(asked).includes('/page.js'), `asked for ${plain.requests.slice(asked)}`);
      await page.goto(address);
      await page.waitFor(() => !document.getElementById('stage').hidden);
      assert.equal(await page.evaluate(() => window.minehuntBuild || 'the old one'), 'next', 'the new build\'s page.js runs');
      const b = board(4, 4);
      await parkPointer(page);
      assert.deepEqual(await settledAll(page, b, 'R'), all(b, 'R'));
      await click(page, b, 1, 1);
      await parkPointer(page);
      assert.deepEqual(await settledAll(page, b, 'S'), all(b, 'S'), 'and plays');
    } finally {
      if (page) await close(page);
      await plain.close();
      fs.rmSync(folder, { recursive: true, force: true });
    }
  });
});

describe('a slow link', () => {
  // 400 kbit/s with a 400 ms round trip: the page's files take seconds. A
  // script of the test's notes, before each frame the engine draws, whether
  // the page says it is loading; the first picture ends that.
  test('the page says the game is loading within 100 ms of arriving, until the first picture', async (t) => {
    const slow = await serveSite(site, { link: { bitsPerSecond: 400000, roundTripMs: 400 } });
    let page = null;
    try {
      const folder = slow.prepare(() => {
        window.loadingSeen = [];
        const look = () => {
          const loading = document.getElementById('loading');
          const r = loading && loading.getBoundingClientRect();
          const shown = !!r && r.width > 0 && r.height > 0 && getComputedStyle(loading).visibility === 'visible' &&
                        loading.textContent.trim() !== '';
          const at = performance.now();
          const last = window.loadingSeen[window.loadingSeen.length - 1];
          if (!last || last.shown !== shown) window.loadingSeen.push({ at, shown });
          if (!performance.getEntriesByName('first-frame').length || shown) requestAnimationFrame(look);
        };
        requestAnimationFrame(look);
      });
      page = await engine.open(`${folder}index.html?9+9+10`, { viewport: DESKTOP, deviceScaleFactor: 1, touch: false });
      page.screen = screenOf('');
      await page.waitFor(() => performance.getEntriesByName('first-frame').length > 0, undefined, { timeout: 30000 });
      await player(page).park();
      assert.deepEqual(await settledAll(page, board(9, 9), 'R'), all(board(9, 9), 'R'));
      const seen = await page.waitFor(() => {
        const [navigation] = performance.getEntriesByType('navigation');
        const frame = performance.getEntriesByName('first-frame')[0].startTime;
        const changes = window.loadingSeen;
        const others = performance.getEntriesByType('resource').map((entry) => entry.responseEnd);
        return changes.length > 0 && !changes[changes.length - 1].shown &&
               { arrived: navigation.responseEnd, read: navigation.domInteractive, firstOther: Math.min(...others), frame, changes,
                 shown: !document.getElementById('stage').hidden };
      });
      t.diagnostic(`the page arrived at ${seen.arrived.toFixed(0)} ms and was read at ${seen.read.toFixed(0)} ms, ` +
                   `another file first at ${seen.firstOther.toFixed(0)} ms; loading shown ${JSON.stringify(seen.changes)}, ` +
                   `first picture at ${seen.frame.toFixed(0)} ms`);
      const shownAt = seen.changes.find((change) => change.shown);
      assert.ok(shownAt, 'the page said it was loading');
      // Said from the page alone: before any other file has come, within
      // 100 ms of the page having arrived and been read (a busy machine
      // may take a while to read it; that is not the link's doing).
      // WebKitGTK at times holds its first paint back until the next file
      // has come (the line 1.4 s after the page was read): when it is said
      // is judged in the other engines.
      if (engineName !== 'webkit') {
        assert.ok(shownAt.at < seen.firstOther, `said at ${shownAt.at.toFixed(0)} ms, once another file had come`);
        const ready = Math.max(seen.arrived, seen.read);
        assert.ok(shownAt.at - ready <= 100, `said ${(shownAt.at - ready).toFixed(0)} ms after the page was read`);
      }
      const shownChanges = seen.changes.filter((change) => change.shown);
      assert.equal(shownChanges.length, 1, 'said once, without a break');
      const gone = seen.changes[seen.changes.indexOf(shownAt) + 1];
      assert.ok(gone.at >= seen.frame - 1, `gone at ${gone.at.toFixed(0)} ms, with the first picture`);
      assert.ok(seen.frame - shownAt.at > 500, 'the link is slow: the game took its time');
      assert.equal(seen.shown, true, 'the game shown');
    } finally {
      if (page) await close(page);
      await slow.close();
    }
  });
});

// What a screen reader is given (Chromium's accessibility tree): the
// canvas's node and the live region's, and every text the region was
// given, kept by a script of the test's from the page's start.
async function spoken(page) {
  const tree = await page.accessibilityTree();
  const canvas = tree.filter((node) => node.role === 'image' || node.role === 'img' || node.role === 'Canvas')
    .map((node) => node.name);
  const regions = tree.filter((node) => node.live === 'polite' && node.role !== 'StaticText' && node.role !== 'InlineTextBox');
  const said = await page.evaluate(() => window.liveTexts);
  return { canvas, regions: regions.map((node) => node.text), said };
}

const keepLiveTexts = () => {
  window.liveTexts = [];
  addEventListener('DOMContentLoaded', () => {
    const region = document.querySelector('[aria-live]');
    new MutationObserver(() => window.liveTexts.push(region.textContent))
      .observe(region, { childList: true, characterData: true, subtree: true });
  });
};

describe('a screen reader', () => {
  // The same field in both games: the clock stands still, and each game is
  // seeded from it. One mine in two squares: the first square opened wins
  // one game and the other square loses the next, or the other way round.
  test('hears the canvas named with the board and the mines left, and each game\'s end once', async (t) => {
    if (!needs(t, 'accessibilityTree')) return;
    const page = await open('?2+1+1', { prepare: `(${keepLiveTexts})(); Date.now = () => 1700000000000;` });
    const b = board(2, 1);
    await parkPointer(page);
    await settledAll(page, b, 'R');
    assert.deepEqual((await spoken(page)).canvas, ['2 × 1 board, 1 mine, 1 left to mark']);
    const ends = [];
    for (const column of [0, 1]) {
      await click(page, b, column, 0);
      await parkPointer(page);
      const over = await settle(() => squares(page, b), (seen) => /X|M/.test(seen[0]));
      const won = !over[0].includes('X');
      const wanted = won ? 'Won in 0 seconds. Press a key for a new game, Esc to quit.'
                         : 'Lost: a mine, after 0 seconds. Press a key for a new game, Esc to quit.';
      const heard = await settle(() => spoken(page), (s) => s.regions.join() === wanted);
      assert.deepEqual(heard.regions, [wanted], `the end said in the polite region: ${over[0]}`);
      assert.deepEqual(heard.canvas, [`2 × 1 board, 1 mine, ${won ? 0 : 1} left to mark`]);
      ends.push(won);
      await page.keyboard.press('n');
      await settledAll(page, b, 'R');
      assert.deepEqual((await settle(() => spoken(page), (s) => s.regions.join() === '')).regions, [''], 'emptied for the next game');
    }
    assert.deepEqual(ends.sort(), [false, true], 'one game won, one lost');
    const { said } = await spoken(page);
    assert.equal(said.filter((text) => text !== '').length, 2, `one saying a game: ${JSON.stringify(said)}`);
    // The board choice's boards are heard as the desktop menu and the
    // installed page's shortcuts name them.
    await page.click('#menu');
    await page.waitForSelector('#menu-dialog[open]');
    const links = (await page.accessibilityTree()).filter((node) => node.role === 'link').map((node) => node.name);
    assert.deepEqual(links, ['9 × 9 board, 10 mines', '16 × 16 board, 40 mines', '30 × 16 board, 99 mines',
                             '30 × 28 board, 134 mines, the default']);
    await close(page);

    // A mark changes the name; the seconds do not (the clock runs here).

    const running = await open('?3+3+1', { prepare: `(${keepLiveTexts})();` });
    const r = board(3, 3);
    await parkPointer(running);
    await settledAll(running, r, 'R');
    await click(running, r, 0, 0, 'right');
    await parkPointer(running);
    assert.deepEqual((await settle(() => spoken(running), (s) => s.canvas[0].endsWith('0 left to mark'))).canvas,
                     ['3 × 3 board, 1 mine, 0 left to mark']);
    const first = await settle(() => picture(running), (p) => p.timeColour === 'red');
    await settle(() => picture(running), (p) => Number(p.time.slice(7)) >= Number(first.time.slice(7)) + 2);
    const idle = await spoken(running);
    assert.deepEqual(idle.said, [], 'nothing said while the seconds go by');
    assert.deepEqual(idle.canvas, ['3 × 3 board, 1 mine, 0 left to mark']);
    await close(running);
  });
});

describe('the command line in the address', () => {
  test('a single word of a million characters reads as it would whole', async (t) => {
    if (!needs(t, 'longAddress')) return;
    // 1,048,575 zeros and a 5: the first word is a digit and reads 5.
    const page = await open('?' + '0'.repeat(2 ** 20 - 1) + '5+5+-1');
    const b = board(5, 5);
    await parkPointer(page);
    assert.deepEqual(await settledAll(page, b, 'R'), all(b, 'R'));
    assert.deepEqual((await picture(page, b)).drawn, boardBox(b), 'five columns, not the default thirty');
    await click(page, b, 4, 4);
    await parkPointer(page);
    assert.deepEqual(await settledAll(page, b, 'S'), all(b, 'S'));
    await close(page);
  });

  test('a million words read nothing: the default board, and the game plays', async (t) => {
    if (!needs(t, 'longAddress')) return;
    const page = await open('?' + '5+'.repeat(1000000));
    const b = board(30, 28);
    await parkPointer(page);
    assert.deepEqual(await settledAll(page, b, 'R'), all(b, 'R'));
    assert.equal((await settle(() => picture(page), (p) => p.timeColour === 'red')).timeColour, 'red', 'the time line drawn');
    await click(page, b, 0, 0, 'right');
    await parkPointer(page);
    assert.equal(await settledSquare(page, b, 0, 0, 'M'), 'M');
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
    await page.waitFor(() => !document.getElementById('stage').hidden);
    assert.equal(new URL(await page.url()).search, '?5+5+-1');
    await parkPointer(page);
    const b = board(5, 5);
    assert.deepEqual(await settledAll(page, b, 'R'), all(b, 'R'));
    await close(page);
  });
});

describe('the 640 x 350 screen', () => {
  test('#ega gives the 640 x 350 screen at 4:3 on a 640 x 480 canvas, the default 30 x 20 board centred on it', async () => {
    const page = await open('#ega');
    await parkPointer(page);
    const size = await page.evaluate(() => [document.getElementById('screen').width, document.getElementById('screen').height]);
    assert.deepEqual(size, [640, 480]);
    const b = board(30, 20, 350);
    assert.deepEqual(b.top, 25);
    assert.deepEqual(await settledAll(page, b, 'R'), all(b, 'R'));
    const shown = await picture(page, b);
    assert.equal(shown.whole, true, 'every frame row shown alike on the canvas rows that repeat it');
    assert.deepEqual(shown.drawn, boardBox(b), 'nothing drawn beyond the board');
    // The status lines centred on the shorter screen: rows 164 and 184.
    assert.equal(shown.mines, 'Mines:   96', 'the mines line');
    assert.equal(await page.evaluate(() => document.getElementById('console').textContent), '', 'no warning');
    await close(page);
  });

  // The same board both ways (no mines, so no chance in it): every canvas
  // row of the tall one is the square one's row at its centre.
  test('#ega repeats each row where its centre falls; #ega-square shows the 350 rows as they are', async () => {
    const b = board(12, 8, 350);
    const pages = [];
    for (const fragment of ['#ega', '#ega-square']) {
      const page = await open('?12+8+-1' + fragment);
      await parkPointer(page);
      assert.deepEqual(await settledAll(page, b, 'R'), all(b, 'R'));
      pages.push(page);
    }
    const canvasLines = (page) => page.evaluate(() => {
      const canvas = document.getElementById('screen');
      const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
      const lines = [];
      for (let y = 0; y < canvas.height; y++) {
        lines.push(Array.from(data.subarray(y * canvas.width * 4, (y + 1) * canvas.width * 4)).join(','));
      }
      return lines;
    });
    const [tall, squarePixels] = await Promise.all(pages.map(canvasLines));
    assert.equal(squarePixels.length, 350);
    assert.equal(tall.length, 480);
    // Left of x 88 the time line may have turned between the two readings.
    const rightOfStatus = (line) => line.split(',').slice(88 * 4).join(',');
    const wrong = [];
    for (let s = 0; s < tall.length; s++) {
      if (rightOfStatus(tall[s]) !== rightOfStatus(squarePixels[sourceRow(pages[0].screen, s)])) wrong.push(s);
    }
    assert.deepEqual(wrong, [], 'canvas rows that do not show the frame row at their centre');
    // A click opens the square where the tall picture shows it: the bottom
    // right one floods the board.
    await click(pages[0], b, 11, 7);
    await parkPointer(pages[0]);
    assert.deepEqual(await settledAll(pages[0], b, 'S'), all(b, 'S'));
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
    assert.deepEqual(await settledAll(page, b, 'R'), all(b, 'R'));
    await close(page);
  });
});

describe('the page title and fullscreen', () => {
  test('the title asks for a key after a game and is plain again in the next', async () => {
    const won = await open('?2+2+4');
    assert.equal(await settle(() => won.title(), (title) => title === AWAITING), AWAITING, 'after a win at once');
    await won.keyboard.press('Escape'); // the program ends while it waits for the key
    assert.equal(exitStatus((await ending(won)).ending), 0);
    await sleep(500); // a rejection the page left unhandled is reported a moment after
    await close(won);

    const page = await open('?2+2+3');
    assert.equal(await page.title(), 'minehunt');
    const b = board(2, 2);
    await click(page, b, 0, 0); // three mines in four squares: won or lost, the game is over
    assert.equal(await settle(() => page.title(), (title) => title === AWAITING), AWAITING);
    await page.keyboard.press('n');
    assert.equal(await settle(() => page.title(), (title) => title === 'minehunt'), 'minehunt', 'a new game under way');
    await close(page);
  });

  test('Alt+Enter turns fullscreen on and off and never reaches the game; F11 is left to the browser', async (t) => {
    if (!needs(t, 'fullscreen')) return;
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
    assert.equal(await settledSquare(page, b, 2, 2, 'M'), 'M');
    await page.keyboard.press('Alt+Enter');
    const on = await settle(() => page.evaluate(() => document.fullscreenElement !== null), (x) => x);
    await sleep(300);
    // Enter reaching the game would have started a new one, the mark gone.
    assert.equal(await letterAt(page, b, 2, 2), 'M', 'the game in progress goes on');
    assert.equal(on, true, 'fullscreen');
    await page.keyboard.press('Alt+Enter');
    assert.equal(await settle(() => page.evaluate(() => document.fullscreenElement === null), (x) => x), true, 'and back');
    assert.equal(await letterAt(page, b, 2, 2), 'M');
    await page.keyboard.press('F11');
    await sleep(300);
    assert.equal(await letterAt(page, b, 2, 2), 'M', 'F11 is not the game\'s either');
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
    await page.mouse.down('left');
    await pointAt(page, b, 0, 4);
    await pointAt(page, b, 2, 2); // the press preview follows the arrow back
    await page.mouse.down('right');
    await page.mouse.up('left');
    await page.mouse.up('right');
    await parkPointer(page);
    assert.equal(await settledSquare(page, b, 2, 2, 'M'), 'M');
    await sleep(300);
    assert.deepEqual(await squares(page, b), ['RRRRR', 'RRRRR', 'RRMRR', 'RRRRR', 'RRRRR'], 'nothing opened');
    await close(page);
  });
});

// Waits until the page shows the program started with this query, its
// board of b's size raised everywhere.
async function showsBoard(page, query, b) {
  await page.waitFor((wanted) => location.search === wanted && !document.getElementById('stage').hidden, query);
  await player(page).park();
  assert.deepEqual(await settledAll(page, b, 'R'), all(b, 'R'), `the ${b.columns} x ${b.rows} board`);
}

// A game: the top left square marked, then the bottom right one opened (or
// a mine found there).
async function playOn(page, b) {
  const hand = player(page);
  await hand.mark(b, 0, 0);
  assert.equal(await settledSquare(page, b, 0, 0, 'M'), 'M', 'marked');
  const [column, row] = [b.columns - 1, b.rows - 1];
  await hand.open(b, column, row);
  const seen = await settle(() => squares(page, b), (l) => l[row][column] !== 'R');
  assert.ok(['S', 'X'].includes(seen[row][column]), `opened: ${seen[row][column]}`);
}

describe('choosing a board', () => {
  test('a phone asks before a game; each classic board is chosen on the page, then during a game and after the end', async (t) => {
    if (!needs(t, 'touch')) return;
    const page = await open('', onPhone(PHONE));
    assert.equal(await page.evaluate(() => document.getElementById('menu-dialog').open), true, 'the choice comes first');
    assert.equal(await page.evaluate(() => performance.getEntriesByName('first-frame').length), 0, 'no game yet');
    const choices = await page.evaluate(() => [...document.querySelectorAll('#boards a')].map((a) => a.textContent.replace(/\s+/g, ' ').trim()));
    assert.deepEqual(choices, ['9 × 9 board, 10 mines', '16 × 16 board, 40 mines', '30 × 16 board, 99 mines', '30 × 28 board, 134 mines, the default']);
    assert.match(await page.innerText('#menu-dialog'), /Long press: mark it/, 'how to play, by touch');

    await page.tap('#boards a[data-words="9 9 10"]');
    await showsBoard(page, '?9+9+10', board(9, 9));
    await playOn(page, board(9, 9));

    await page.tap('#menu'); // during the game
    await page.waitForSelector('#menu-dialog[open]');
    await page.tap('#boards a[data-words="16 16 40"]');
    await showsBoard(page, '?16+16+40', board(16, 16));
    await playOn(page, board(16, 16));

    await page.keyboard.press('Escape'); // the program ends
    await ending(page);
    assert.equal(await page.isVisible('#text #chooser'), true, 'the choice below what the program wrote');
    await page.tap('#boards a[data-words="30 16 99"]');
    await showsBoard(page, '?30+16+99', board(30, 16));
    await playOn(page, board(30, 16));
    await close(page);
  });

  test('with a mouse the page starts at once; each classic board is chosen during a game and after the end', async () => {
    const page = await open('');
    assert.equal(await page.evaluate(() => document.getElementById('menu-dialog').open), false, 'no choice first');
    await showsBoard(page, '', board(30, 28));
    await page.click('#menu');
    await page.waitForSelector('#menu-dialog[open]');
    assert.match(await page.innerText('#menu-dialog'), /Right button: mark it/, 'how to play, by mouse');
    await page.click('#boards a[data-words="9 9 10"]');
    await showsBoard(page, '?9+9+10', board(9, 9));
    await playOn(page, board(9, 9));

    await page.keyboard.press('Escape');
    await ending(page);
    await page.click('#boards a[data-words="30 16 99"]');
    await showsBoard(page, '?30+16+99', board(30, 16));
    await playOn(page, board(30, 16));
    await close(page);
  });

  test('between games the choice is there too, and the default board starts from it', async (t) => {
    if (!needs(t, 'touch')) return;
    const page = await open('?2+1+1', onPhone(PHONE)); // one mine in two squares
    const b = board(2, 1);
    await finger(page).tap(b, 0, 0);
    assert.equal(await settle(() => page.title(), (title) => title === AWAITING_TAP), AWAITING_TAP, 'the game is over');
    await page.tap('#menu');
    await page.waitForSelector('#menu-dialog[open]');
    assert.equal(await page.title(), AWAITING_TAP, 'a tap on the control is not the key for the next game');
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
    assert.equal(await settledSquare(page, b, 2, 2, 'M'), 'M');
    await page.click('#menu');
    await page.waitForSelector('#menu-dialog[open]');
    await page.click('#numbers [name=width]');
    await page.keyboard.type('12');
    await page.keyboard.press('Escape'); // closes the choice, and is not the game's Esc
    await page.waitFor(() => !document.getElementById('menu-dialog').open);
    await sleep(300);
    assert.equal(await letterAt(page, b, 2, 2), 'M', 'the same game goes on');
    assert.equal(await page.isVisible('#again'), false, 'and the program too');
    await page.keyboard.press('Enter');
    assert.equal(await settledSquare(page, b, 2, 2, 'R'), 'R', 'Enter started a new game');
    assert.equal(await page.evaluate(() => document.getElementById('menu-dialog').open), false, 'and opened nothing');

    await page.click('#menu');
    await page.fill('#numbers [name=width]', '7');
    await page.fill('#numbers [name=height]', '6');
    await page.fill('#numbers [name=mines]', '-1');
    await page.press('#numbers [name=mines]', 'Enter');
    await showsBoard(page, '?7+6+-1', board(7, 6));
    await close(page);
  });
});

// A tablet held upright and on its side, as the phone view serves it.
const TABLET = { width: 820, height: 1180 };
const TABLET_TURNED = { width: 1180, height: 820 };

describe('the phone view on every screen it serves', () => {
  const screens = [
    { name: 'a phone upright', viewport: PHONE, scrolls: true },
    { name: 'a phone on its side', viewport: PHONE_TURNED },
    { name: 'a shorter phone on its side', viewport: { width: 740, height: 360 } },
    { name: 'the smallest phone on its side', viewport: { width: 568, height: 320 } },
    { name: 'a tablet upright', viewport: TABLET, byTouch: true },
    { name: 'a tablet on its side', viewport: TABLET_TURNED, byTouch: true },
  ];
  // Every edge of the screen is kept clear by the board, the status lines
  // and the lines on how to play; every control a finger presses is 44 CSS
  // px each way, in the game and in the board choice; the choice fits the
  // screen with nothing to scroll but on an upright phone, each of its
  // numbers' names no wider than the field below it. A tablet's
  // screen holds the whole frame, so it has the phone view by touch alone.
  for (const screen of screens) {
    test(`keeps a margin at the edges and targets a finger can press, on ${screen.name}`, async (t) => {
      if (screen.byTouch && !needs(t, 'touch')) return;
      const page = await open('?9+9+10', onPhone(screen.viewport));
      await player(page).park();
      await settledAll(page, board(9, 9), 'R');
      const { width, height } = screen.viewport;
      const shown = await page.evaluate(() => [...document.querySelectorAll('#board-view, #status, #controls')]
        .filter((element) => !element.hidden).map((element) => {
          const r = element.getBoundingClientRect();
          return { id: element.id, left: r.left, top: r.top, right: r.right, bottom: r.bottom };
        }));
      assert.ok(shown.length >= 2, 'the board and the status lines shown');
      for (const part of shown) {
        const clear = Math.min(part.left, part.top, width - part.right, height - part.bottom);
        assert.ok(clear >= 12, `#${part.id} is ${clear.toFixed(1)} px from an edge: ${JSON.stringify(part)}`);
      }
      const targets = async (selector) => page.evaluate((s) => [...document.querySelectorAll(s)].map((element) => {
        const r = element.getBoundingClientRect();
        return { what: element.id || element.name || element.textContent.trim(), width: r.width, height: r.height };
      }).filter((r) => r.width > 0), selector);
      const small = (found) => found.filter((r) => r.width < 44 || r.height < 44);
      const bar = await targets('#bar button');
      assert.ok(bar.length >= 1);
      assert.deepEqual(small(bar), [], 'the page\'s controls');
      if (page.touchScreen) await page.tap('#menu'); else await page.click('#menu');
      await page.waitForSelector('#menu-dialog[open]');
      const chooser = await targets('#menu-dialog a, #menu-dialog button, #menu-dialog input');
      assert.ok(chooser.length >= 9, 'four boards, three numbers, Play and Back');
      assert.deepEqual(small(chooser), [], 'the board choice\'s');
      const dialog = await page.evaluate(() => {
        const d = document.getElementById('menu-dialog');
        const r = d.getBoundingClientRect();
        return { scroll: d.scrollHeight, room: d.clientHeight, top: r.top, bottom: r.bottom };
      });
      assert.ok(dialog.top >= 0 && dialog.bottom <= height, `the dialog on the screen: ${JSON.stringify(dialog)}`);
      if (!screen.scrolls) {
        assert.ok(dialog.scroll <= dialog.room, `the choice needs ${dialog.scroll} px of ${dialog.room}: it scrolls`);
      }
      // Every word of the numbers' labels inside its own field's width.
      const labels = await page.evaluate(() => [...document.querySelectorAll('#numbers label')].map((label) => {
        const input = label.querySelector('input').getBoundingClientRect();
        const range = document.createRange();
        range.selectNodeContents(label.firstChild);
        const words = range.getBoundingClientRect();
        return { label: label.firstChild.textContent.trim(), words: words.right, field: input.right };
      }));
      assert.deepEqual(labels.filter((l) => l.words > l.field + 0.5), [], 'labels wider than their fields');
      await close(page);
    });
  }
});

describe('how to play on a phone', () => {
  test('a few lines outside the canvas, one centred block with the status lines and the board', async () => {
    const page = await open('?9+9+10', onPhone(PHONE));
    await player(page).park();
    await settledAll(page, board(9, 9), 'R');
    // Measured once the layout holds still for two frames: on a busy
    // machine the page may still be placing the block after the picture.
    const shown = await page.waitFor(async () => {
      const rect = (id) => {
        const r = document.getElementById(id).getBoundingClientRect();
        return { left: r.left, top: r.top, right: r.right, bottom: r.bottom };
      };
      const measure = () => {
        const controls = document.getElementById('controls');
        return { text: controls.innerText, shown: !controls.hidden, controls: rect('controls'), status: rect('status'),
                 board: rect('board-view'), bar: rect('bar') };
      };
      const before = JSON.stringify(measure());
      await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));
      const after = measure();
      return JSON.stringify(after) === before && after;
    });
    assert.equal(shown.shown, true);
    const lines = page.touchScreen
      ? [/Tap: open a square/, /Long press: mark it/, /Tap a number whose mines are marked: open around it/,
         /After a game, tap the board for the next one/]
      : [/Left button: open a square/, /Right button: mark it/, /Any key: a new game/];
    for (const line of lines) assert.match(shown.text, line);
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
});
