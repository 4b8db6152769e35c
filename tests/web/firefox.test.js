// The browser build in Firefox (Debian's firefox-esr, headless, driven by
// puppeteer-core over WebDriver BiDi): the program ends without a word in
// the browser's console, whether Esc comes during a game or after one. The
// page is served by this test from 127.0.0.1. Run by CTest after
// tests/web/prepare.sh has built the page (MINEHUNT_SITE) and installed
// puppeteer-core (NODE_PATH); FIREFOX names the browser.
'use strict';

const { describe, test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const puppeteer = require('puppeteer-core');

const site = process.env.MINEHUNT_SITE;
const SETTLE_MS = 10000; // how long the page may take to show what a step leads to

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.wasm': 'application/wasm',
  '.css': 'text/css',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
};

function serve() {
  const server = http.createServer((request, response) => {
    let name = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
    if (name.endsWith('/')) name += 'index.html';
    const file = path.join(site, path.normalize(name));
    if (!file.startsWith(site)) {
      response.writeHead(403);
      response.end();
      return;
    }
    fs.readFile(file, (error, bytes) => {
      if (error) {
        response.writeHead(404);
        response.end();
        return;
      }
      response.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream' });
      response.end(bytes);
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

describe('the page in Firefox', () => {
  let server;
  let browser;
  let origin;

  before(async () => {
    assert.ok(site && fs.existsSync(path.join(site, 'index.html')), 'no page built at MINEHUNT_SITE: ' + site);
    server = await serve();
    origin = 'http://127.0.0.1:' + server.address().port;
    browser = await puppeteer.launch({
      browser: 'firefox',
      executablePath: process.env.FIREFOX,
      headless: true,
      // Headless Firefox reports no pointing device unless told it has a
      // fine one that hovers (6: fine | hover); the page would then rightly
      // end with the mouse message and status 2.
      extraPrefsFirefox: { 'ui.primaryPointerCapabilities': 6, 'ui.allPointerCapabilities': 6 },
    });
  });

  after(async () => {
    if (browser) await browser.close();
    if (server) server.close();
  });

  // Opens the page at this query; everything the console gets (any level)
  // and every uncaught error of the page is kept in the list returned.
  async function open(query) {
    const page = await browser.newPage();
    const logged = [];
    page.on('console', (message) => logged.push(message.type() + ': ' + message.text()));
    page.on('pageerror', (error) => logged.push('uncaught: ' + error.message));
    await page.goto(origin + '/index.html' + query);
    return { page, logged };
  }

  async function endWithEsc(page) {
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => document.getElementById('ending').textContent.includes('exit status'), {
      timeout: SETTLE_MS,
    });
    // A rejection the page did not handle is reported a moment after.
    await new Promise((resolve) => setTimeout(resolve, 500));
    return page.$eval('#ending', (ending) => ending.textContent);
  }

  test('Esc during a game ends the program with status 0 and nothing in the console', async () => {
    const { page, logged } = await open('?5+5+-1');
    await page.waitForFunction(() => !document.getElementById('stage').hidden, { timeout: SETTLE_MS });
    assert.equal(await endWithEsc(page), 'The program ended with exit status 0.');
    assert.deepEqual(logged, []);
    await page.close();
  });

  test('Esc after a game ends the program with status 0 and nothing in the console', async () => {
    // A board of mines only is won at once: the program waits for the key.
    const { page, logged } = await open('?2+2+4');
    await page.waitForFunction(() => document.title.includes('a key for a new game'), { timeout: SETTLE_MS });
    assert.equal(await endWithEsc(page), 'The program ended with exit status 0.');
    assert.deepEqual(logged, []);
    await page.close();
  });
});
