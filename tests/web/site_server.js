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
// Options: `lastModified` sends each file's Last-Modified and answers a
// request that has it already with 304, and no Cache-Control, as a plain
// static server does by default (so a browser may keep a file for a tenth
// of its age); `link` sends everything over a slow link, each answer after
// its round trip and all of them sharing the bandwidth; `gzip` compresses
// what a browser accepts compressed. `requests` lists every path asked for.
'use strict';

const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const zlib = require('node:zlib');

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

// A link of bitsPerSecond and roundTripMs: each answer waits a round trip,
// then its bytes go out in small pieces, one after another across every
// answer in flight, as fast as the link carries them.
function slowLink({ bitsPerSecond, roundTripMs }) {
  const PIECE = 1024;
  let free = 0; // when the link has sent everything queued so far
  return async (response, status, headers, body) => {
    await new Promise((resolve) => setTimeout(resolve, roundTripMs));
    response.writeHead(status, headers);
    for (let at = 0; at < body.length; at += PIECE) {
      const piece = body.subarray(at, at + PIECE);
      free = Math.max(free, Date.now()) + (piece.length * 8 * 1000) / bitsPerSecond;
      await new Promise((resolve) => setTimeout(resolve, free - Date.now()));
      if (response.destroyed) return;
      response.write(piece);
    }
    response.end();
  };
}

async function serveSite(site, { lastModified = false, link = null, gzip = false } = {}) {
  const prepared = [];
  const requests = [];
  let offline = false;
  const send = link ? slowLink(link) : async (response, status, headers, body) => {
    response.writeHead(status, headers);
    response.end(body);
  };
  const server = http.createServer({ maxHeaderSize: 4 * 1024 * 1024 }, (request, response) => {
    if (offline) {
      request.socket.destroy();
      return;
    }
    let name = new URL(request.url, 'http://127.0.0.1').pathname;
    requests.push(name);
    let script = '';
    const under = /^\/prepared\/(\d+)(\/.*)$/.exec(name);
    if (under) {
      script = prepared[Number(under[1])] || '';
      name = under[2];
    }
    if (name.endsWith('/')) name += 'index.html';
    const file = path.join(site, path.normalize(name));
    if (!file.startsWith(site + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      send(response, 404, {}, Buffer.alloc(0));
      return;
    }
    const headers = { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream' };
    if (lastModified) {
      const modified = new Date(Math.floor(fs.statSync(file).mtimeMs / 1000) * 1000);
      headers['Last-Modified'] = modified.toUTCString();
      const since = Date.parse(request.headers['if-modified-since'] || '');
      if (since >= modified.getTime()) {
        send(response, 304, headers, Buffer.alloc(0));
        return;
      }
    }
    let body = fs.readFileSync(file);
    if (path.basename(file) === 'index.html') {
      const head = `<head>\n<script>${ERROR_WATCH}</script>\n` + (script ? `<script>${script}</script>\n` : '');
      body = Buffer.from(body.toString('utf8').replace('<head>\n', head), 'utf8');
    }
    if (gzip && /\bgzip\b/.test(request.headers['accept-encoding'] || '')) {
      body = zlib.gzipSync(body, { level: 9 });
      headers['Content-Encoding'] = 'gzip';
      headers.Vary = 'Accept-Encoding';
    }
    send(response, 200, headers, body);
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
    requests,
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
