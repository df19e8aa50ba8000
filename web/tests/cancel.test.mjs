// Runs that take seconds: the page keeps answering, the progress indicator appears after a
// second and advances per variant, and Cancel stops the run: between two variants with
// "Abort." and what was found so far, as the window does; within one long variant at once,
// by stopping the worker, also when the page was opened from a file. A plan whose searches
// take seconds follows its report while the page is usable, shows the channel costs as they
// are found, and stops on Cancel or Escape, keeping them.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { describe, it } from 'node:test';
import {
    asPrinted, axeViolations, cli, logText, openPage, scratchDir, siteDir, slowCatalogue, text, waitReady,
    withBrowser, withoutTime,
} from './support.mjs';
import { pathToFileURL } from 'node:url';

const env = withBrowser();

// Opens the catalogue, starts its run through a link and cancels it once the bar has moved
// to step; answers the log once the page is ready again. Speed is measured, not asserted:
// a loaded machine may take any time, but the run must end with "Abort.".
async function cancelledRun(page, slow, step) {
    const file = path.join(scratchDir(), 'slow.txt');
    fs.writeFileSync(file, slow.text);
    await (await page.$('#catalogue-file')).uploadFile(file);
    await page.waitForFunction(() => document.getElementById('counts').textContent.endsWith('/120')
        || document.getElementById('counts').textContent.endsWith('/200'));

    const started = Date.now();
    await page.evaluate((want) => { location.hash = `#want=${want}&limit=1`; }, slow.wanted.join(','));
    await page.waitForFunction(() => document.body.dataset.state === 'running');
    // The page answers while the worker searches: a frozen page would answer only after the
    // run, with the report in place of "Calculating...".
    assert.equal(await page.$eval('#result-view', (e) => e.value), 'Calculating...');

    await page.waitForSelector('#progress-dialog[open]', { timeout: 5000 });
    assert.ok(Date.now() - started >= 1000, 'not shown within the first second');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'cancel-button');
    await page.waitForFunction((n) => document.getElementById('progress-bar').value >= n,
        { timeout: 20000 }, step);

    await page.click('#cancel-button');
    await page.waitForSelector('#progress-dialog:not([open])');
    await waitReady(page);
    return { log: await logText(page) };
}

// The page goes on: a small selection calculates afterwards.
async function stillCalculates(page) {
    await page.evaluate(() => { location.hash = '#want=101,102&limit=1'; });
    await page.waitForFunction(() => /#1: /.test(document.getElementById('result-view').value));
    assert.match(await logText(page), /#1: 合計 2300円/);
    assert.deepEqual(page.pageErrors, []);
}

describe('a long run', () => {
    it('cancelled between variants writes "Abort." and reports what it found', async () => {
        const page = await openPage(env.browser, env.server.url);
        const slow = slowCatalogue();
        assert.equal(await page.$eval('#progress-bar', (e) => e.max), 1);
        const run = await cancelledRun(page, slow, 2);
        assert.equal(await page.$eval('#progress-bar', (e) => e.max), 255);
        const lines = run.log.split('\n');
        assert.deepEqual(lines.slice(0, 2), ['Calculating...', 'Abort.']);
        assert.match(lines[2], /^Elapsed time: \d+ms\.$/);
        assert.deepEqual(lines.slice(3, 4), ['Sorting...']);
        const found = Number(/^Total Results: (\d+)\.$/.exec(lines[4])[1]);
        assert.ok(found > 0);
        assert.match(lines.slice(5).join('\n'), /^\n#1: 合計 \d+円\n・Svc 基本料金 300円\n/);
        // The partial results are not kept: the next press searches again.
        await page.click('#calc-button');
        await page.waitForFunction(() => document.body.dataset.state === 'running');
        assert.equal(await page.$eval('#result-view', (e) => e.value), 'Calculating...');
        await page.keyboard.press('Escape');
        await waitReady(page);
        await stillCalculates(page);
        await page.browserContext().close();
    });

    // Only a worker can be stopped within a variant: from a file too, the page makes one.
    const origins = [
        { name: 'served', url: () => env.server.url },
        { name: 'opened from its folder (file://)', url: () => pathToFileURL(path.join(siteDir, 'index.html')).href },
    ];
    for (const origin of origins) {
        it(`cancelled within one long variant stops at once, ${origin.name}`, async () => {
            const page = await openPage(env.browser, origin.url());
            assert.equal(await page.$eval('#notice', (e) => e.hidden), true);
            const run = await cancelledRun(page, slowCatalogue({ channels: 100, packs: 800, twins: 0 }), 0);
            assert.match(run.log, /^Calculating\.\.\.\nAbort\.\nElapsed time: \d+ms\.$/);
            await stillCalculates(page);
            await page.browserContext().close();
        });
    }
});

describe('a plan whose searches take seconds', () => {
    // 80 of 100 channels wanted among 1 600 packs: the report comes in a blink, the plan's
    // 100 searches take seconds (with 800 packs, since the search got faster, the plan ended
    // before the test could stop it).
    function planCase() {
        const slow = slowCatalogue({ channels: 100, packs: 1600, twins: 0 });
        const file = path.join(scratchDir(), 'plan.txt');
        fs.writeFileSync(file, slow.text);
        const want = slow.wanted.slice(0, 80).join(',');
        const out = cli(['--catalogue', file, '--want', want, '--limit', '1', '--plan']).stdout;
        const report = out.slice(0, out.indexOf('\nプラン\n') + 1);
        // What needs no search: the plan up to its channel costs; then the costs.
        const costsAt = out.indexOf('チャンネルごとの費用:\n');
        const head = out.slice(out.indexOf('プラン\n'), costsAt - 1).split('\n');
        const costs = out.slice(costsAt, out.indexOf('あと 1 チャンネル足すと:')).trimEnd().split('\n');
        return { file, want, report, head, costs };
    }

    // A plan stopped midway: the figures that need no search and the channel costs found,
    // each as morilo-cli prints it and in its order, without the additions.
    async function assertStopped(page, plan) {
        await page.waitForFunction(() => document.body.dataset.plan === 'stopped');
        const lines = (await page.$eval('#plan-view', (e) => e.value)).split('\n');
        assert.deepEqual(lines.slice(0, plan.head.length), plan.head);
        const costs = lines.slice(plan.head.length);
        assert.equal(costs[0], plan.costs[0]);
        let at = 1;
        for (const line of costs.slice(1)) {
            while (at < plan.costs.length && plan.costs[at] !== line) ++at;
            assert.ok(at < plan.costs.length, `${line} is not one of morilo-cli's, in its order`);
        }
        // The additions come only with the whole plan.
        assert.ok(!lines.includes('あと 1 チャンネル足すと:'));
        return costs;
    }

    const planState = (page) => page.evaluate(() => document.body.dataset.plan);

    // Waits until the plan's searches have begun to answer, the channel costs found so far
    // shown.
    async function searching(page) {
        await page.waitForFunction(() => document.body.dataset.plan === 'searching'
            && document.getElementById('plan-status').textContent === '費用を計算中…'
            && /^[1-9][\d,]* \/ 100$/.test(document.getElementById('plan-count').textContent)
            && /\nチャンネルごとの費用:\n・[\s\S]*\n計算中\.\.\.$/.test(document.getElementById('plan-view').value),
        { timeout: 20000 });
    }

    it('follows the report, leaves the page usable, and stops on Escape or Cancel', async () => {
        const plan = planCase();
        const page = await openPage(env.browser, env.server.url);
        await (await page.$('#catalogue-file')).uploadFile(plan.file);
        await page.waitForFunction(() => document.getElementById('counts').textContent === '0/200');
        await page.evaluate((want) => { location.hash = `#want=${want}&limit=1`; }, plan.want);
        await page.waitForFunction(() => document.body.dataset.state === 'running');
        await waitReady(page);
        assert.equal(asPrinted(await logText(page)), withoutTime(plan.report));
        await searching(page);
        assert.deepEqual(await axeViolations(page), []);
        // The lists answer while the worker searches.
        await page.type('#filter', 'N99');
        assert.equal(await page.$$eval('#channel-list tbody tr:not([hidden])', (rows) => rows.length), 1);

        await page.keyboard.press('Escape');
        const found = await assertStopped(page, plan);
        assert.equal(await text(page, '#plan-status'), 'プランの計算を中止しました');
        // A new bill keeps what was found.
        const setBill = (bill) => page.$eval('#current-bill', (e, value) => {
            e.value = value;
            e.dispatchEvent(new Event('change'));
        }, bill);
        await setBill('90000');
        await page.waitForFunction(() => /\n今の支払い /.test(document.getElementById('plan-view').value));
        const billed = (await page.$eval('#plan-view', (e) => e.value)).split('\n');
        assert.deepEqual(billed.slice(-found.length), found);
        await setBill('');
        await page.waitForFunction(() => !/\n今の支払い /.test(document.getElementById('plan-view').value));
        assert.equal(await page.$eval('#plan-cancel', (e) => e.hidden), true);
        assert.equal(asPrinted(await logText(page)), withoutTime(plan.report));
        // Stopped between two searches, the worker still holds the results to save.
        assert.equal(await page.$eval('#save-csv', (e) => e.disabled), false);

        // The same report again, its plan searched again; Cancel stops it too.
        await page.click('#calc-button');
        await waitReady(page);
        await searching(page);
        await page.click('#plan-cancel');
        await assertStopped(page, plan);
        assert.equal(await page.evaluate(() => document.activeElement.id), 'calc-button');

        // Another catalogue drops the plan under way; the sample's own plan follows its run.
        await page.click('#calc-button');
        await waitReady(page);
        await searching(page);
        await page.click('#open-sample');
        assert.equal(await planState(page), 'none');
        await page.evaluate(() => { location.hash = '#want=101&limit=1'; });
        await page.waitForFunction(() => document.body.dataset.plan === 'done');
        assert.match(await logText(page), /#1: 合計 860円/);
        assert.match(await page.$eval('#plan-view', (e) => e.value), /^プラン\n月額 860円 /);
        assert.deepEqual(page.pageErrors, []);
        await page.browserContext().close();
    });
});
