// Serves an exported site folder on 127.0.0.1 at a free port, for the judges that load pages
// over HTTP. Only files inside the folder are served; everything else is a 404.
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import path from 'node:path';

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.jpg': 'image/jpeg',
  '.jpeg': 'image/jpeg',
  '.png': 'image/png',
  '.gif': 'image/gif',
  '.webp': 'image/webp',
  '.svg': 'image/svg+xml',
  '.ico': 'image/x-icon',
  '.xml': 'application/xml',
  '.txt': 'text/plain; charset=utf-8',
};

// Resolves to { origin, requests, close() }; requests lists every path asked for with its
// status, so a judge can tell which file was missing.
export async function serveFolder(folder) {
  const root = path.resolve(folder);
  const requests = [];
  const server = createServer(async (request, response) => {
    let status = 200;
    try {
      const url = new URL(request.url, 'http://127.0.0.1');
      let file = path.resolve(root, '.' + decodeURIComponent(url.pathname));
      if (url.pathname.endsWith('/')) {
        file = path.join(file, 'index.html');
      }
      if (file !== root && !file.startsWith(root + path.sep)) {
        status = 404;
      } else {
        const body = await readFile(file);
        response.writeHead(200, {
          'Content-Type': kTypes[path.extname(file).toLowerCase()] ?? 'application/octet-stream',
          'Content-Length': body.length,
          // As a static host would serve pictures and style sheets: cached for a year.
          'Cache-Control': file.endsWith('.html') ? 'no-cache' : 'public, max-age=31536000',
        });
        response.end(request.method === 'HEAD' ? undefined : body);
      }
    } catch {
      status = 404;
    }
    if (status !== 200) {
      response.writeHead(status, { 'Content-Type': 'text/plain; charset=utf-8' });
      response.end('not found\n');
    }
    requests.push(`${status} ${request.url}`);
  });
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', resolve);
  });
  const { port } = server.address();
  return {
    origin: `http://127.0.0.1:${port}`,
    requests,
    close: () =>
      new Promise((resolve) => {
        server.closeAllConnections();
        server.close(() => resolve());
      }),
  };
}
