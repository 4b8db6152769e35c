// The three engines the page is tested in, behind one small page handle
// the scenarios in page.test.js drive: Chromium (Debian's, through
// playwright-core over the DevTools protocol), Firefox ESR (Debian's,
// through puppeteer-core over WebDriver BiDi) and WebKitGTK (Debian's
// WebKitWebDriver over classic WebDriver, in a bare WebKitGTK window of its
// own under an Xvfb of its own, with real X input through xdotool). Each
// engine says what it cannot do (`cannot`: feature -> reason); a scenario
// that needs the feature skips with that reason in that engine.
// Coordinates are CSS pixels of the page's viewport; buttons 'left' and
// 'right'; keys are named as KeyboardEvent.key or .code names ('Alt',
// 'KeyA', 'Enter', 'a'), joined with '+' for a combination.
'use strict';

const { execFile, spawn } = require('node:child_process');
const fs = require('node:fs');
const net = require('node:net');
const path = require('node:path');

const WAIT_MS = 10000; // how long waitFor waits for its condition

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Everything the scenarios use, built on each engine's few primitives.
class BrowserPage {
  constructor(engine, viewport) {
    this.engine = engine;
    this.viewport = { ...viewport };
    this.errors = [];
    const page = this;
    this.mouse = {
      move: (x, y) => page._mouseMove(x, y),
      down: (button = 'left') => page._mouseDown(button),
      up: (button = 'left') => page._mouseUp(button),
      async click(x, y, button = 'left') {
        await page._mouseMove(x, y);
        await page._mouseDown(button);
        await page._mouseUp(button);
      },
      wheel: (dx, dy) => page._wheel(dx, dy),
    };
    this.keyboard = {
      async press(combination) {
        const keys = combination.split('+');
        for (const key of keys) await page._keyDown(key);
        for (const key of keys.reverse()) await page._keyUp(key);
      },
      async type(text) {
        for (const character of text) await this.press(character);
      },
    };
    this.touch = {
      start: (x, y) => page._touch('start', x, y),
      move: (x, y) => page._touch('move', x, y),
      end: () => page._touch('end'),
    };
  }

  // fn runs in the page with arg; its (awaited) value comes back as JSON.
  evaluate(fn, arg) {
    return this._evaluate(fn, arg);
  }

  // Until fn(arg) in the page is true; its value, or an error after WAIT_MS.
  // A page being loaded again answers nothing meanwhile.
  async waitFor(fn, arg, { timeout = WAIT_MS } = {}) {
    const until = Date.now() + timeout;
    let failed = null;
    for (;;) {
      try {
        const value = await this._evaluate(fn, arg);
        if (value) return value;
        failed = null;
      } catch (error) {
        failed = error;
      }
      if (Date.now() > until) throw new Error(`waited ${timeout} ms in vain for ${fn}` + (failed ? `: ${failed.message}` : ''));
      await sleep(20);
    }
  }

  async centreOf(selector) {
    const at = await this.waitFor((s) => {
      const element = document.querySelector(s);
      if (element) element.scrollIntoView({ block: 'nearest', inline: 'nearest' });
      const r = element && element.getBoundingClientRect();
      return r && r.width > 0 && r.height > 0 ? { x: r.left + r.width / 2, y: r.top + r.height / 2 } : null;
    }, selector);
    return at;
  }

  async click(selector) {
    const { x, y } = await this.centreOf(selector);
    await this.mouse.click(x, y);
  }

  async tap(selector) {
    const { x, y } = await this.centreOf(selector);
    await this.touch.start(x, y);
    await sleep(30);
    await this.touch.end();
  }

  // Types the value into the field, as a player does: a click on it, its
  // text selected, the new text typed over it.
  async fill(selector, value) {
    await this.click(selector);
    await this.evaluate((s) => document.querySelector(s).select(), selector);
    if (value === '') {
      await this.keyboard.press('Backspace');
    } else {
      await this.keyboard.type(value);
    }
    const typed = await this.evaluate((s) => document.querySelector(s).value, selector);
    if (typed !== value) throw new Error(`${selector} holds '${typed}', not '${value}'`);
  }

  async press(selector, key) {
    await this.evaluate((s) => document.querySelector(s).focus(), selector);
    await this.keyboard.press(key);
  }

  isVisible(selector) {
    return this.evaluate((s) => {
      const element = document.querySelector(s);
      if (!element) return false;
      const r = element.getBoundingClientRect();
      return r.width > 0 && r.height > 0 && getComputedStyle(element).visibility !== 'hidden';
    }, selector);
  }

  waitForSelector(selector) {
    return this.waitFor((s) => document.querySelector(s) !== null, selector);
  }

  innerText(selector) {
    return this.evaluate((s) => document.querySelector(s).innerText, selector);
  }

  title() {
    return this.evaluate(() => document.title);
  }

  url() {
    return this.evaluate(() => location.href);
  }

  goto(url) {
    return this._goto(url);
  }

  viewportSize() {
    return { ...this.viewport };
  }

  async setViewportSize(size) {
    await this._resize(size.width, size.height);
    this.viewport = { ...size };
    await this.waitFor((s) => document.documentElement.clientWidth === s.width && innerHeight === s.height, size);
  }

  // Everything the page wrote to the console (any level) and its uncaught
  // errors, as the engine reports them, and what the page's own error watch
  // saw (site_server.js), which is all an engine without a console log gives.
  async allErrors() {
    const watched = await this.evaluate(() => window.minehuntErrors || []);
    return [...this.errors, ...watched];
  }
}

// The part of a page that playwright-core and puppeteer-core drive alike:
// the page's errors and console kept, scripts run in it, the mouse moved
// and pressed.
class DrivenPage extends BrowserPage {
  _watch(page) {
    this.page = page;
    page.on('pageerror', (error) => this.errors.push(String(error)));
    page.on('console', (message) => this.errors.push(`console ${message.type()}: ${message.text()}`));
  }
  _evaluate(fn, arg) { return this.page.evaluate(fn, arg); }
  _goto(url) { return this.page.goto(url); }
  _mouseMove(x, y) { return this.page.mouse.move(x, y); }
  _mouseDown(button) { return this.page.mouse.down({ button }); }
  _mouseUp(button) { return this.page.mouse.up({ button }); }
}

// Chromium: one browser, a fresh context a page; touch through the
// DevTools protocol's touch input, as a touch screen gives it.
async function chromium({ chromiumPath }) {
  const { chromium: launcher } = require('playwright-core');
  const browser = await launcher.launch({ executablePath: chromiumPath });

  class ChromiumPage extends DrivenPage {
    async _open(url, { viewport, deviceScaleFactor, touch }) {
      this.context = await browser.newContext({ viewport, deviceScaleFactor, hasTouch: touch, isMobile: touch });
      this._watch(await this.context.newPage());
      if (touch) this.cdp = await this.context.newCDPSession(this.page);
      await this.page.goto(url);
    }
    _wheel(dx, dy) { return this.page.mouse.wheel(dx, dy); }
    _keyDown(key) { return this.page.keyboard.down(key); }
    _keyUp(key) { return this.page.keyboard.up(key); }
    _touch(type, x, y) {
      const points = type === 'end' ? [] : [{ x, y, id: 1 }];
      const name = { start: 'touchStart', move: 'touchMove', end: 'touchEnd' }[type];
      return this.cdp.send('Input.dispatchTouchEvent', { type: name, touchPoints: points });
    }
    _resize(width, height) { return this.page.setViewportSize({ width, height }); }
    _close() { return this.context.close(); }
    // The page's accessibility tree as Chromium gives it to a screen reader:
    // the nodes not ignored, each with its role, name, live politeness (a
    // live region's nodes all have it) and the text of the nodes under it.
    async accessibilityTree() {
      this.cdp ||= await this.context.newCDPSession(this.page);
      const { nodes } = await this.cdp.send('Accessibility.getFullAXTree');
      const byId = new Map(nodes.map((node) => [node.nodeId, node]));
      const value = (node, name) => ((node.properties || []).find((p) => p.name === name) || { value: {} }).value.value;
      const text = (node) => (node.role && node.role.value === 'StaticText' ? node.name.value
        : (node.childIds || []).map((id) => byId.get(id)).filter(Boolean).map(text).join(''));
      return nodes.filter((node) => !node.ignored).map((node) => ({
        role: node.role && node.role.value,
        name: (node.name && node.name.value) || '',
        live: value(node, 'live') || null,
        text: text(node),
      }));
    }
  }

  return {
    name: 'chromium',
    cannot: {},
    Page: ChromiumPage,
    close: () => browser.close(),
  };
}

// Firefox: headless, so it reports no pointing device of its own; the
// preferences give it a mouse (fine, hovering: 6) or, for the phone, a touch
// screen alone (coarse: 1, with touch events). Two browsers, one of each,
// started when first needed; a fresh user context a page.
async function firefox({ firefoxPath }) {
  const puppeteer = require('puppeteer-core');
  const browsers = {};
  const launch = (touch) => {
    const pointer = touch ? 1 : 6;
    const prefs = { 'ui.primaryPointerCapabilities': pointer, 'ui.allPointerCapabilities': pointer };
    if (touch) {
      prefs['dom.w3c_touch_events.enabled'] = 1;
      prefs['ui.useOverlayScrollbars'] = 1; // a phone's scroll bars take no room from the page
    }
    return puppeteer.launch({ browser: 'firefox', executablePath: firefoxPath, headless: true, extraPrefsFirefox: prefs });
  };
  const browserFor = (touch) => (browsers[touch] ||= launch(touch));
  // puppeteer's Enter is WebDriver's keypad Enter; U+E006 is the main one.
  const bidiKey = (key) => (key === 'Enter' ? '\uE006' : key);

  class FirefoxPage extends DrivenPage {
    async _open(url, { viewport, deviceScaleFactor, touch }) {
      this.context = await (await browserFor(touch)).createBrowserContext();
      this._watch(await this.context.newPage());
      this.settings = { deviceScaleFactor, hasTouch: touch, isMobile: touch };
      await this.page.setViewport({ ...viewport, ...this.settings });
      await this.page.goto(url);
    }
    _wheel(dx, dy) { return this.page.mouse.wheel({ deltaX: dx, deltaY: dy }); }
    _keyDown(key) { return this.page.keyboard.down(bidiKey(key)); }
    _keyUp(key) { return this.page.keyboard.up(bidiKey(key)); }
    _touch(type, x, y) {
      if (type === 'start') return this.page.touchscreen.touchStart(x, y);
      if (type === 'move') return this.page.touchscreen.touchMove(x, y);
      return this.page.touchscreen.touchEnd();
    }
    _resize(width, height) { return this.page.setViewport({ width, height, ...this.settings }); }
    _close() { return this.context.close(); }
  }

  return {
    name: 'firefox',
    cannot: {
      longAddress: 'Firefox opens no address longer than 1 MiB (network.standard-url.max-length)',
      accessibilityTree: 'WebDriver BiDi gives no accessibility tree (Chromium\'s is read through the DevTools protocol)',
    },
    Page: FirefoxPage,
    async close() {
      for (const browser of Object.values(browsers)) await (await browser).close();
    },
  };
}

// WebKitGTK: each page in a bare WebKitGTK window (webkit_window.py) that
// WebKitWebDriver starts, on an Xvfb of the page's own with no window
// manager, so the window sits at the screen's top left and a CSS pixel is a
// screen pixel. The driver delivers a right button's release as the left
// one's and makes touch actions mouse events; so the mouse and the keys are
// real X input (xdotool), and there is no touch screen (Xvfb has none).
async function webkit({ driverPath }) {
  const windowScript = path.join(__dirname, 'webkit_window.py');
  // Debian's Python, whose GObject bindings (python3-gi) are Debian's too;
  // the driver starts the browser by its full path.
  const python = process.env.WEBKIT_PYTHON || '/usr/bin/python3';

  const run = (display, args) => new Promise((resolve, reject) => {
    execFile('xdotool', args, { env: { ...process.env, DISPLAY: display } }, (error) => (error ? reject(error) : resolve()));
  });

  function startXvfb() {
    return new Promise((resolve, reject) => {
      const server = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1920x1080x24', '-nolisten', 'tcp'],
                           { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
      let said = '';
      server.stdio[3].on('data', (data) => {
        said += data;
        if (said.includes('\n')) resolve({ server, display: ':' + said.trim() });
      });
      server.on('exit', (code) => reject(new Error(`Xvfb ended with ${code}`)));
    });
  }

  function freePort() {
    return new Promise((resolve) => {
      const probe = net.createServer();
      probe.listen(0, '127.0.0.1', () => {
        const { port } = probe.address();
        probe.close(() => resolve(port));
      });
    });
  }

  async function startDriver(display) {
    for (let tries = 0; ; tries++) {
      const port = await freePort();
      const driver = spawn(driverPath, [`--port=${port}`], { env: { ...process.env, DISPLAY: display }, stdio: 'ignore' });
      const base = `http://127.0.0.1:${port}`;
      for (let i = 0; i < 200 && driver.exitCode === null; i++) {
        try {
          await fetch(`${base}/status`);
          return { driver, base };
        } catch {
          await sleep(10);
        }
      }
      driver.kill();
      if (tries === 2) throw new Error('WebKitWebDriver did not start');
    }
  }

  // The X keysyms of the keys the scenarios press.
  const KEYSYMS = {
    Alt: 'Alt_L', Control: 'Control_L', Shift: 'Shift_L', Enter: 'Return', Escape: 'Escape', Tab: 'Tab',
    Backspace: 'BackSpace', ArrowUp: 'Up', ArrowDown: 'Down', ArrowLeft: 'Left', ArrowRight: 'Right',
    BracketLeft: 'bracketleft', BracketRight: 'bracketright', Space: 'space', ' ': 'space', '-': 'minus',
  };
  const keysym = (key) => {
    if (KEYSYMS[key]) return KEYSYMS[key];
    if (/^F\d+$/.test(key)) return key;
    if (/^Key[A-Z]$/.test(key)) return key.slice(3).toLowerCase();
    if (/^Digit\d$/.test(key)) return key.slice(5);
    if (/^[a-z0-9]$/.test(key)) return key;
    throw new Error(`no X key for '${key}'`);
  };
  const BUTTONS = { left: '1', right: '3' };
  const open = new Set(); // pages not closed yet, ended with the engine

  class WebKitPage extends BrowserPage {
    async _open(url, { viewport }) {
      open.add(this);
      this.x = await startXvfb();
      this.driver = await startDriver(this.x.display);
      const created = await this.command('POST', '/session', {
        capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': {
          binary: python, args: [windowScript, `--size=${viewport.width}x${viewport.height}`],
        } } },
      });
      this.session = `/session/${created.sessionId}`;
      await this.command('POST', `${this.session}/timeouts`, { script: 60000 });
      await this._goto(url);
      // The pointer into the window, so that it has the keyboard's focus
      // (no window manager: the focus follows the pointer).
      await this._mouseMove(viewport.width - 1, viewport.height - 1);
    }
    async command(method, where, body) {
      const response = await fetch(this.driver.base + where, {
        method,
        signal: AbortSignal.timeout(60000),
        headers: { 'Content-Type': 'application/json' },
        body: body === undefined ? undefined : JSON.stringify(body),
      });
      const answer = await response.json();
      if (!response.ok) throw new Error(`WebKitWebDriver ${method} ${where}: ${JSON.stringify(answer.value)}`);
      return answer.value;
    }
    async _evaluate(fn, arg) {
      const script = `const done = arguments[arguments.length - 1];
        Promise.resolve().then(() => (${fn})(arguments[0])).then(
          (value) => done({ value: value === undefined ? null : value }),
          (error) => done({ error: String(error && error.stack || error) }));`;
      const answer = await this.command('POST', `${this.session}/execute/async`, { script, args: [arg === undefined ? null : arg] });
      if (answer.error) throw new Error(answer.error);
      return answer.value;
    }
    _goto(url) { return this.command('POST', `${this.session}/url`, { url }); }
    _mouseMove(x, y) { return run(this.x.display, ['mousemove', String(Math.round(x)), String(Math.round(y))]); }
    _mouseDown(button) { return run(this.x.display, ['mousedown', BUTTONS[button]]); }
    _mouseUp(button) { return run(this.x.display, ['mouseup', BUTTONS[button]]); }
    async _wheel(dx, dy) {
      // A wheel notch a button press: 6 and 7 left and right, 4 and 5 up and down.
      const notches = (delta, less, more) => Array(Math.ceil(Math.abs(delta) / 100)).fill(delta < 0 ? less : more);
      for (const button of [...notches(dx, '6', '7'), ...notches(dy, '4', '5')]) await run(this.x.display, ['click', button]);
    }
    _keyDown(key) { return run(this.x.display, ['keydown', keysym(key)]); }
    _keyUp(key) { return run(this.x.display, ['keyup', keysym(key)]); }
    _touch() { throw new Error('WebKitGTK is tested with no touch screen'); }
    _resize(width, height) { return this.command('POST', `${this.session}/window/rect`, { width, height }); }
    async _close() {
      open.delete(this);
      if (this.session) await this.command('DELETE', this.session).catch(() => {});
      if (this.driver) this.driver.driver.kill();
      if (this.x) this.x.server.kill();
    }
  }

  return {
    name: 'webkit',
    cannot: {
      touch: 'Xvfb has no touch screen and WebKitWebDriver turns touch actions into mouse events: no finger in WebKitGTK',
      zoom: 'a WebKitGTK window on X has whole device pixels only: no 150 % zoom',
      accessibilityTree: 'classic WebDriver gives no accessibility tree (Chromium\'s is read through the DevTools protocol)',
    },
    Page: WebKitPage,
    // A page a failed scenario left open is ended here.
    close: async () => {
      for (const page of [...open]) await page._close();
    },
  };
}

const ENGINES = { chromium, firefox, webkit };

// The engine named by MINEHUNT_ENGINE (chromium when unset), ready to open
// pages: `open(url, {viewport, deviceScaleFactor, touch})`.
async function launchEngine(name, programs) {
  const start = ENGINES[name];
  if (!start) throw new Error(`no engine '${name}' (chromium, firefox or webkit)`);
  const engine = await start(programs);
  engine.open = async (url, options) => {
    const page = new engine.Page(engine, options.viewport);
    page.touchScreen = !!options.touch;
    await page._open(url, options);
    return page;
  };
  engine.closePage = (page) => page._close();
  return engine;
}

// A program found on PATH, for the engines the environment names none for.
function onPath(names) {
  for (const folder of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of names) {
      const candidate = path.join(folder, name);
      if (fs.existsSync(candidate)) return candidate;
    }
  }
  return null;
}

module.exports = { launchEngine, onPath, sleep };
