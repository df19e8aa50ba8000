// The built site as a host serves it: compressed copies that hold their originals, the
// WebAssembly fetched as its own file, the page opening and calculating with the network off
// through its service worker, and a new build replacing the old cache.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { describe, it } from 'node:test';
import {
    asPrinted, cli, launchBrowser, logText, openPage, sampleCatalogue, scratchDir, siteDir,
    startServer, waitReady, withoutTime,
} from './support.mjs';

// The page controlled by its service worker, the site kept in its cache.
async function offlineReady(page) {
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
}

const cacheNames = (page) => page.evaluate(() => caches.keys());

describe('the built site', () => {
    it('has compressed copies that hold their originals, and a current file bundle', () => {
        let copies = 0;
        for (const name of fs.readdirSync(siteDir)) {
            const unpack = { '.gz': zlib.gunzipSync, '.br': zlib.brotliDecompressSync }[path.extname(name)];
            if (!unpack) continue;
            const original = fs.readFileSync(path.join(siteDir, name.slice(0, -3)));
            assert.ok(unpack(fs.readFileSync(path.join(siteDir, name))).equals(original), name);
            ++copies;
        }
        assert.ok(copies >= 2 * 8, 'every text file has its two copies');
        const bundle = fs.readFileSync(path.join(siteDir, 'file-bundle.js'), 'utf8');
        const wasm = /wasm: "([^"]*)"/.exec(bundle)[1];
        assert.ok(Buffer.from(wasm, 'base64').equals(fs.readFileSync(path.join(siteDir, 'morilo.wasm'))));
    });

    it('is served compressed, the WebAssembly as its own file, without the file bundle', async () => {
        const server = await startServer();
        const browser = await launchBrowser();
        try {
            const context = await browser.createBrowserContext();
            const page = await context.newPage();
            const responses = new Map();
            page.on('response', (response) => {
                responses.set(new URL(response.url()).pathname, response.headers());
            });
            await page.goto(server.url);
            await waitReady(page);
            const wasm = responses.get('/morilo.wasm');
            assert.equal(wasm['content-type'], 'application/wasm');
            assert.match(wasm['content-encoding'], /^(br|gzip)$/);
            assert.match(responses.get('/morilo.js')['content-encoding'], /^(br|gzip)$/);
            assert.equal(responses.has('/file-bundle.js'), false);
        } finally {
            await browser.close();
            server.close();
        }
    });

    it('opens and calculates with the network off after one visit', async () => {
        const server = await startServer();
        const browser = await launchBrowser();
        try {
            const page = await openPage(browser, server.url);
            await offlineReady(page);
            server.close();
            const want = [101, 204, 1205, 301, 310, 401];
            await page.goto(`${server.url}index.html?from=home#want=${want.join(',')}&limit=2`);
            await waitReady(page);
            await page.waitForFunction(() => /Total Results/.test(document.getElementById('result-view').value));
            await waitReady(page);
            const expected = cli(['--catalogue', sampleCatalogue, '--want', want.join(','), '--limit', '2']);
            assert.equal(asPrinted(await logText(page)), withoutTime(expected.stdout));
            assert.deepEqual(page.pageErrors, []);
        } finally {
            await browser.close();
            server.close();
        }
    });

    it('takes a new build on the next visit and removes the old one\'s cache', async () => {
        const dir = path.join(scratchDir(), 'site');
        fs.cpSync(siteDir, dir, { recursive: true });
        const server = await startServer(dir);
        const browser = await launchBrowser();
        try {
            const page = await openPage(browser, server.url);
            await offlineReady(page);
            const [old] = await cacheNames(page);
            // A new build: another version, compressed copies gone with the old contents.
            const worker = path.join(dir, 'service-worker.js');
            const source = fs.readFileSync(worker, 'utf8');
            fs.writeFileSync(worker, source.replace(/const VERSION = "[0-9a-f]+"/, 'const VERSION = "next"'));
            for (const suffix of ['.gz', '.br']) fs.rmSync(worker + suffix);
            await page.reload();
            await waitReady(page);
            await page.waitForFunction(async () => {
                const names = await caches.keys();
                return names.length === 1 && names[0].endsWith(':next');
            });
            assert.notEqual(old, (await cacheNames(page))[0]);
        } finally {
            await browser.close();
            server.close();
        }
    });
});
