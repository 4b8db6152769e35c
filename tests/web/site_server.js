// The page's folder served from 127.0.0.1 for the browser tests, as any
// static server serves it, with two things a test needs in every engine:
// - a page opened under /prepared/N/ gets script N (registered with
//   `prepare`) run at the top of its head, before the page's own scripts, so
//   a test can take a browser feature away or stop the clock; and every page
//   gets the error watch below, which keeps what the page reports as errors
//   in window.minehuntErrors, across reloads (an engine driven over classic WebDriver has no
//   other way to read its console);
// - `offline` makes the server drop every connection unanswered, as a
//   network that is gone does.
'use strict';

const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.css': 'text/css',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};

// Uncaught errors, rejections no handler took (checked once every listener
// has run, so the page's own handling counts) and console.error calls, kept
// for the tab's life in its session storage, so a reload loses none.
const ERROR_WATCH = `(() => {
  const stored = () => JSON.parse(sessionStorage.getItem('minehuntErrors') || '[]');
  const keep = (what) => sessionStorage.setItem('minehuntErrors', JSON.stringify([...stored(), what]));
  Object.defineProperty(window, 'minehuntErrors', { get: stored });
  addEventListener('error', (event) => keep('error: ' + (event.message || event.error)));
  addEventListener('unhandledrejection', (event) => setTimeout(() => {
    if (!event.defaultPrevented) keep('unhandled rejection: ' + String(event.reason && (event.reason.stack || event.reason.message) || event.reason));
  }));
  const error = console.error.bind(console);
  console.error = (...parts) => { keep('console.error: ' + parts.join(' ')); error(...parts); };
})();`;

async function serveSite(site) {
  const prepared = [];
  let offline = false;
  const server = http.createServer({ maxHeaderSize: 4 * 1024 * 1024 }, (request, response) => {
    if (offline) {
      request.socket.destroy();
      return;
    }
    let name = new URL(request.url, 'http://127.0.0.1').pathname;
    let script = '';
    const under = /^\/prepared\/(\d+)(\/.*)$/.exec(name);
    if (under) {
      script = prepared[Number(under[1])] || '';
      name = under[2];
    }
    if (name.endsWith('/')) name += 'index.html';
    const file = path.join(site, path.normalize(name));
    if (!file.startsWith(site + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404);
      response.end();
      return;
    }
    let body = fs.readFileSync(file);
    if (path.basename(file) === 'index.html') {
      const head = `<head>\n<script>${ERROR_WATCH}</script>\n` + (script ? `<script>${script}</script>\n` : '');
      body = Buffer.from(body.toString('utf8').replace('<head>\n', head), 'utf8');
    }
    response.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream' });
    response.end(body);
  });
  // Connections the browser keeps open are ended with the server.
  const sockets = new Set();
  server.on('connection', (socket) => {
    sockets.add(socket);
    socket.on('close', () => sockets.delete(socket));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const origin = `http://127.0.0.1:${server.address().port}`;
  return {
    origin,
    // The address of the page with this query under script's folder.
    prepare(source) {
      prepared.push(typeof source === 'function' ? `(${source})();` : source);
      return `${origin}/prepared/${prepared.length - 1}/`;
    },
    set offline(value) {
      offline = value;
      if (value) for (const socket of sockets) socket.destroy();
    },
    close() {
      for (const socket of sockets) socket.destroy();
      return new Promise((resolve) => server.close(resolve));
    },
  };
}

module.exports = { serveSite };
