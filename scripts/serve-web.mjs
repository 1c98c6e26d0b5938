// Serves the browser's build (build/web) on 127.0.0.1 and prints the address to open. Any static
// web server will do for the folder; this one needs nothing but node.
//   node scripts/serve-web.mjs [PORT]     (PORT 0: any free port; default 8080)
// QUINTAR_WEB_SITE names another folder to serve.
import {createReadStream, statSync} from 'node:fs';
import {createServer} from 'node:http';
import {extname, join, normalize, resolve} from 'node:path';
import {fileURLToPath} from 'node:url';

const site = resolve(process.env.QUINTAR_WEB_SITE ?? fileURLToPath(new URL('../build/web', import.meta.url)));
const port = Number(process.argv[2] ?? process.env.QUINTAR_WEB_PORT ?? 8080);
const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
};

const server = createServer((request, response) => {
  const path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
  const file = normalize(join(site, path.endsWith('/') ? path + 'index.html' : path));
  let size = -1;
  try {
    if (file.startsWith(site)) size = statSync(file).isFile() ? statSync(file).size : -1;
  } catch {
    size = -1;
  }
  if (size < 0 || (request.method !== 'GET' && request.method !== 'HEAD')) {
    response.writeHead(404, {'content-type': 'text/plain'});
    response.end('Not found\n');
    return;
  }
  response.writeHead(200, {
    'content-type': types[extname(file)] ?? 'application/octet-stream',
    'content-length': size,
    'cache-control': 'no-cache',
  });
  if (request.method === 'HEAD') {
    response.end();
    return;
  }
  createReadStream(file).pipe(response);
});

server.listen(port, '127.0.0.1', () => {
  console.log(`QUINTAR is served at http://127.0.0.1:${server.address().port}/`);
});
