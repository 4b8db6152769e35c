// make serve's server (scripts/serve.py) on the built page, as a browser
// asks it: every file the page loads comes gzip-compressed to a browser
// that takes it, byte for byte the file once unpacked, with the type a
// browser needs; a client that takes no compression gets the file as it
// is; and every answer says no-cache, so a new build is what a reload gets.
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { spawn } = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const zlib = require('node:zlib');

const site = process.env.MINEHUNT_SITE;
const script = process.env.MINEHUNT_SERVE;
let server;
let origin;

before(async () => {
  assert.ok(site && fs.existsSync(path.join(site, 'index.html')), 'MINEHUNT_SITE names a built page');
  server = spawn('python3', [script, site, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  origin = await new Promise((resolve, reject) => {
    let said = '';
    server.stdout.on('data', (data) => {
      said += data;
      const found = /http:\/\/127\.0\.0\.1:\d+/.exec(said);
      if (found) resolve(found[0]);
    });
    server.on('exit', (code) => reject(new Error(`serve.py ended with ${code}`)));
  });
});

after(() => {
  if (server) server.kill();
});

function get(name, headers = {}) {
  return new Promise((resolve, reject) => {
    http.get(`${origin}/${name}`, { headers }, (response) => {
      const parts = [];
      response.on('data', (part) => parts.push(part));
      response.on('end', () => resolve({ status: response.statusCode, headers: response.headers, body: Buffer.concat(parts) }));
    }).on('error', reject);
  });
}

const files = [
  { name: 'index.html', type: /^text\/html/, compressed: true },
  { name: 'page.js', type: /^text\/javascript/, compressed: true },
  { name: 'minehunt.js', type: /^text\/javascript/, compressed: true },
  { name: 'minehunt.wasm', type: /^application\/wasm$/, compressed: true },
  { name: 'service-worker.js', type: /^text\/javascript/, compressed: true },
  { name: 'manifest.webmanifest', type: /^application\/manifest\+json$/, compressed: true },
  { name: 'icon-192.png', type: /^image\/png$/, compressed: false }, // compressed already
];

test('each file comes compressed to a browser that takes gzip, the same bytes unpacked', async (t) => {
  let raw = 0;
  let sent = 0;
  for (const file of files) {
    const bytes = fs.readFileSync(path.join(site, file.name));
    const answer = await get(file.name, { 'Accept-Encoding': 'gzip, deflate, br' });
    assert.equal(answer.status, 200, file.name);
    assert.match(answer.headers['content-type'], file.type, file.name);
    assert.equal(answer.headers['cache-control'], 'no-cache', file.name);
    if (file.compressed) {
      assert.equal(answer.headers['content-encoding'], 'gzip', file.name);
      assert.ok(zlib.gunzipSync(answer.body).equals(bytes), `${file.name} unpacks to the file`);
      assert.ok(answer.body.length < bytes.length, `${file.name}: ${answer.body.length} of ${bytes.length} bytes`);
    } else {
      assert.equal(answer.headers['content-encoding'], undefined, file.name);
      assert.ok(answer.body.equals(bytes), file.name);
    }
    raw += bytes.length;
    sent += answer.body.length;
  }
  t.diagnostic(`the page's files: ${raw} bytes, ${sent} sent`);
});

test('a client that takes no compression gets each file as it is; one that has it already, 304', async () => {
  for (const file of files) {
    const answer = await get(file.name);
    assert.equal(answer.headers['content-encoding'], undefined, file.name);
    assert.ok(answer.body.equals(fs.readFileSync(path.join(site, file.name))), file.name);
    const again = await get(file.name, { 'Accept-Encoding': 'gzip', 'If-Modified-Since': answer.headers['last-modified'] });
    assert.equal(again.status, 304, file.name);
  }
});
