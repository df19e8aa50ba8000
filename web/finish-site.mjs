// Finishes the built site after every build:
// - file-bundle.js: what a page opened from its folder (file://) cannot fetch there, as one
//   script: the WebAssembly in base64 and the worker's whole source (core, messages, worker),
//   from which the page makes a worker at a blob: address;
// - service-worker.js from its template, with the list of files to keep offline and a version
//   made from their contents, so that a new build replaces the old cache;
// - a gzip (.gz) and a brotli (.br) copy beside every text file, for servers that send them.
//
//   node finish-site.mjs SITE_DIR
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';

const siteDir = path.resolve(process.argv[2] || '');
const pageDir = path.join(path.dirname(fileURLToPath(import.meta.url)), 'page');
const site = (name) => path.join(siteDir, name);
const read = (name) => fs.readFileSync(site(name));

for (const name of fs.readdirSync(siteDir)) {
    if (name.endsWith('.gz') || name.endsWith('.br')) fs.rmSync(site(name));
}

const workerSource = ['morilo.js', 'messages.js', 'worker.js'].map((name) => read(name).toString('utf8'));
fs.writeFileSync(site('file-bundle.js'),
    '// Made by finish-site.mjs: what the page loads in place of fetching when opened from a file.\n'
    + `const MORILO_FILE_BUNDLE = { wasm: "${read('morilo.wasm').toString('base64')}",\n`
    + `worker: ${JSON.stringify(workerSource.join('\n'))} };\n`);

// Everything the page uses online; the file bundle only serves file://, where no service
// worker runs.
const offline = fs.readdirSync(siteDir)
    .filter((name) => !['file-bundle.js', 'service-worker.js'].includes(name))
    .sort();
const hash = crypto.createHash('sha256');
for (const name of offline) hash.update(name).update(read(name));
const template = fs.readFileSync(path.join(pageDir, 'service-worker.js'), 'utf8');
fs.writeFileSync(site('service-worker.js'), template
    .replace("'@SITE_VERSION@'", JSON.stringify(hash.digest('hex').slice(0, 16)))
    .replace("['@SITE_FILES@']", JSON.stringify(['./', ...offline])));

const compressed = ['.html', '.js', '.css', '.svg', '.wasm', '.webmanifest', '.txt'];
for (const name of fs.readdirSync(siteDir)) {
    if (!compressed.includes(path.extname(name))) continue;
    const bytes = read(name);
    fs.writeFileSync(site(`${name}.gz`), zlib.gzipSync(bytes, { level: 9 }));
    fs.writeFileSync(site(`${name}.br`), zlib.brotliCompressSync(bytes, {
        params: {
            [zlib.constants.BROTLI_PARAM_QUALITY]: zlib.constants.BROTLI_MAX_QUALITY,
            [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length,
        },
    }));
}
