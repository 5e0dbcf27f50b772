// A static server for the page on 127.0.0.1, as a player's web host would serve it:
// gzip-compressed where the browser takes it, .wasm with its own type.
//   node serve.cjs DIR [PORT]          serves until stopped
//   require('./serve.cjs').serve(...)  the tests' own server (with extra folders)
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');
const zlib = require('zlib');

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.cjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.txt': 'text/plain; charset=utf-8',
};

// mounts: [{ prefix: '/', dir }] — the longest prefix that matches a path wins.
function serve(mounts, port, host = '127.0.0.1') {
  const compressed = new Map(); // file -> [mtime, gzip bytes]
  const server = http.createServer((req, res) => {
    const url = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    const mount = mounts.filter((m) => url.startsWith(m.prefix)).sort((a, b) => b.prefix.length - a.prefix.length)[0];
    let file = mount && path.join(mount.dir, url.slice(mount.prefix.length));
    if (file && url.endsWith('/')) file = path.join(file, 'index.html');
    // Never outside the served folders.
    if (!file || !path.resolve(file).startsWith(path.resolve(mount.dir)) || !fs.existsSync(file) ||
        !fs.statSync(file).isFile()) {
      res.writeHead(404, { 'Content-Type': 'text/plain' });
      res.end('not found: ' + url + '\n');
      return;
    }
    const headers = { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-cache' };
    let body = fs.readFileSync(file);
    if (/\bgzip\b/.test(req.headers['accept-encoding'] || '')) {
      const mtime = fs.statSync(file).mtimeMs;
      let c = compressed.get(file);
      if (!c || c[0] !== mtime) compressed.set(file, (c = [mtime, zlib.gzipSync(body, { level: 9 })]));
      body = c[1];
      headers['Content-Encoding'] = 'gzip';
    }
    headers['Content-Length'] = body.length;
    res.writeHead(200, headers);
    res.end(req.method === 'HEAD' ? undefined : body);
  });
  return new Promise((resolve) => server.listen(port, host, () => resolve(server)));
}

module.exports = { serve };

if (require.main === module) {
  const dir = process.argv[2];
  const port = +(process.argv[3] || 8080);
  serve([{ prefix: '/', dir }], port).then((s) => {
    console.log(`web: the game is on http://127.0.0.1:${s.address().port}/ (Ctrl+C stops)`);
  });
}
