// A run that takes seconds: the page keeps answering, the progress indicator appears after a
// second and advances per variant, and Cancel stops the run at once with "Abort.".
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { describe, it } from 'node:test';
import {
    logText, openPage, scratchDir, slowCatalogue, waitReady,
    withBrowser,
} from './support.mjs';

const env = withBrowser();

describe('a long run', () => {
    it('shows its progress after a second, and Cancel stops it with "Abort."', async () => {
        const slow = slowCatalogue();
        const file = path.join(scratchDir(), 'slow.txt');
        fs.writeFileSync(file, slow.text);
        const page = await openPage(env.browser, env.server.url);
        await (await page.$('#catalogue-file')).uploadFile(file);
        await page.waitForFunction(() => document.getElementById('counts').textContent === '0/120');

        const started = Date.now();
        await page.evaluate((want) => { location.hash = `#want=${want}&limit=1`; }, slow.wanted.join(','));
        await page.waitForFunction(() => document.body.dataset.state === 'running');
        // The page answers while the worker searches.
        const pinged = Date.now();
        assert.equal(await page.$eval('#result-view', (e) => e.value), 'Calculating...');
        assert.ok(Date.now() - pinged < 500, 'the page answers during the run');

        await page.waitForSelector('#progress-dialog:not([hidden])', { timeout: 5000 });
        assert.ok(Date.now() - started >= 1000, 'not shown within the first second');
        assert.equal(await page.$eval('#progress-bar', (e) => e.max), 255);
        await page.waitForFunction(() => document.getElementById('progress-bar').value >= 2, { timeout: 20000 });
        assert.equal(await page.evaluate(() => document.activeElement.id), 'cancel-button');

        const cancelled = Date.now();
        await page.click('#cancel-button');
        await page.waitForSelector('#progress-dialog[hidden]');
        const cancelMs = Date.now() - cancelled;
        assert.ok(cancelMs < 500, `cancelled in ${cancelMs} ms`);
        await waitReady(page);
        assert.match(await logText(page), /^Calculating\.\.\.\nAbort\.\nElapsed time: \d+ms\.$/);

        // The page goes on: a small selection calculates in the fresh worker.
        await page.evaluate(() => { location.hash = '#want=101,102&limit=1'; });
        await page.waitForFunction(() => /Total Results: /.test(document.getElementById('result-view').value));
        assert.match(await logText(page), /#1: 合計 2300円/);
        assert.deepEqual(page.pageErrors, []);
        await page.browserContext().close();
    });
});
