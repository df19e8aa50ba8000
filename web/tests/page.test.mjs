// The page's lists, counts, pack text, filter and keyboard, and its report against
// morilo-cli's on the same catalogue and selection.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { describe, it } from 'node:test';
import {
    asPrinted, axeViolations, calculate, cli, logText, openPage, repoDir, sampleCatalogue,
    setTicks, sharedBench, siteDir, text, waitReady, withoutTime,
    withBrowser,
} from './support.mjs';
import { pathToFileURL } from 'node:url';

const env = withBrowser();

async function setService(page, name, ticked) {
    for (const tr of await page.$$('#service-list tbody tr')) {
        if ((await tr.evaluate((e) => e.cells[0].textContent)) !== name) continue;
        const box = await tr.$('input');
        if ((await box.evaluate((e) => e.checked)) !== ticked) await box.click();
    }
}

const cliReport = (want, limit) =>
    cli(['--catalogue', sampleCatalogue, '--want', want.join(','), '--limit', String(limit)]);

describe('the report', () => {
    // Catalogue numbers as --want takes them: one variant, twins in three services (three
    // variants), the screenshot's selection (two variants), a limit beyond the results.
    const cases = [
        { want: [101, 204, 1205, 301, 310, 401], limit: 2 },
        { want: [101, 1101, 2101, 201], limit: 100 },
        { want: fs.readFileSync(path.join(repoDir, 'tools', 'screenshot-sel.txt'), 'latin1')
            .split(/\r?\n/).filter(Boolean).map(Number), limit: 6 },
        { want: [107], limit: 1 },
    ];
    for (const { want, limit } of cases) {
        it(`from a link equals morilo-cli --want ${want.join(',')} --limit ${limit}`, async () => {
            const page = await openPage(env.browser, env.server.url, { hash: `#want=${want.join(',')}&limit=${limit}` });
            await waitReady(page);
            const expected = cliReport(want, limit);
            assert.equal(expected.status, 0);
            assert.equal(asPrinted(await logText(page)), withoutTime(expected.stdout));
            assert.deepEqual(page.foreignRequests, []);
            assert.deepEqual(page.pageErrors, []);
            await page.browserContext().close();
        });
    }

    it('from a page opened from its folder (file://) equals morilo-cli', async () => {
        const want = [101, 204, 1205, 301, 310, 401];
        const page = await openPage(env.browser, pathToFileURL(path.join(siteDir, 'index.html')).href,
            { hash: `#want=${want.join(',')}&limit=3` });
        await page.waitForFunction(() => /Total Results/.test(document.getElementById('result-view').value));
        await waitReady(page);
        assert.equal(asPrinted(await logText(page)), withoutTime(cliReport(want, 3).stdout));
        await page.browserContext().close();
    });

    it('from ticks in the list equals morilo-cli, and again without searching', async () => {
        const want = [101, 204, 1205, 301, 310, 401];
        const page = await openPage(env.browser, env.server.url);
        // Only the services of the wanted channels, as --want allows them.
        await setService(page, 'ミナト光ケーブル', false);
        await setTicks(page, want);
        await page.$eval('#limit', (e) => { e.value = '2'; });
        const expected = withoutTime(cliReport(want, 2).stdout);
        assert.equal(asPrinted(await calculate(page)), expected);
        // Unchanged ticks: the kept results are reported again, without "Calculating...".
        await page.$eval('#limit', (e) => { e.value = '1'; });
        const again = await calculate(page);
        assert.match(again, /^Total Results: 5\.\n\n#1: /);
        await page.browserContext().close();
    });

    it('of bench-large with bench-large-sel-60 equals morilo-cli', async (t) => {
        const catalogue = path.join(sharedBench, 'bench-large.txt');
        if (!fs.existsSync(catalogue)) {
            t.skip('no ../shared/bench beside the clone');
            return;
        }
        const selection = path.join(sharedBench, 'bench-large-sel-60.txt');
        const page = await openPage(env.browser, env.server.url);
        await (await page.$('#catalogue-file')).uploadFile(catalogue);
        await page.waitForFunction(() => document.getElementById('counts').textContent === '0/1526');
        await (await page.$('#selection-file')).uploadFile(selection);
        await page.waitForFunction(() => !document.getElementById('calc-button').disabled);
        const expected = cli(['--catalogue', catalogue, '--selection', selection]);
        assert.equal(asPrinted(await calculate(page)), withoutTime(expected.stdout));
        await page.browserContext().close();
    });
});

describe('the plan', () => {
    // What morilo-cli --plan prints after the report.
    const cliPlan = (want, bill) => {
        const args = ['--catalogue', sampleCatalogue, '--want', want.join(','), '--plan'];
        if (bill) args.push('--current-bill', String(bill));
        const out = cli(args).stdout;
        return out.slice(out.indexOf('プラン\n')).replace(/\n$/, '');
    };

    it('follows the run as morilo-cli --plan prints it, today\'s bill at once, and saves CSV', async () => {
        const want = [101, 204, 1205, 301, 310, 401];
        const page = await openPage(env.browser, env.server.url, { hash: `#want=${want.join(',')}&limit=2` });
        await waitReady(page);
        await page.waitForFunction(() => document.body.dataset.plan === 'done');
        const plan = () => page.$eval('#plan-view', (e) => e.value);
        assert.equal(await plan(), cliPlan(want));
        await page.$eval('#current-bill', (e) => {
            e.value = '6000';
            e.dispatchEvent(new Event('change'));
        });
        await page.waitForFunction(() => /今の支払い/.test(document.getElementById('plan-view').value));
        assert.equal(await plan(), cliPlan(want, 6000));
        assert.deepEqual(await axeViolations(page), []);

        // CSV で保存: the results and the plan, each with the byte-order mark, as
        // morilo-cli --format csv --bom writes them.
        await page.evaluate(() => {
            window.savedBlobs = [];
            const make = URL.createObjectURL;
            URL.createObjectURL = (blob) => { window.savedBlobs.push(blob); return make(blob); };
            HTMLAnchorElement.prototype.click = function () {};
        });
        await page.click('#save-csv');
        await page.waitForFunction(() => window.savedBlobs.length === 2);
        const saved = await page.evaluate(() => Promise.all(window.savedBlobs.map(async (blob) =>
            new TextDecoder('utf-8', { ignoreBOM: true }).decode(await blob.arrayBuffer()))));
        const csvOf = (more) => cli(['--catalogue', sampleCatalogue, '--want', want.join(','),
            '--limit', '2', '--format', 'csv', '--bom', ...more]).stdout;
        assert.deepEqual(saved, [csvOf([]), csvOf(['--plan', '--current-bill', '6000'])]);
        assert.deepEqual(page.pageErrors, []);
        await page.browserContext().close();
    });
});

describe('the lists', () => {
    it('show the pack text of the selected channel as morilo-cli --pack-info does', async () => {
        const page = await openPage(env.browser, env.server.url);
        for (const number of [101, 1205, 2116]) {
            await page.click(`#channel-list tr[data-number="${number}"] td:nth-child(4)`);
            const expected = cli(['--catalogue', sampleCatalogue, '--pack-info', String(number)]);
            assert.equal(`${await page.$eval('#pack-memo', (e) => e.value)}\n`, expected.stdout);
        }
        await page.browserContext().close();
    });

    it('count ticks per service and in allowed services, and Reset clears them', async () => {
        const page = await openPage(env.browser, env.server.url);
        assert.equal(await text(page, '#counts'), '0/119');
        assert.equal(await page.$eval('#calc-button', (e) => e.disabled), true);
        await setTicks(page, [101, 104, 1101]);
        assert.equal(await text(page, '#counts'), '3/119');
        assert.equal(await page.$eval('#calc-button', (e) => e.disabled), false);
        const countOf = (name) => page.$$eval('#service-list tbody tr', (rows, n) =>
            rows.find((tr) => tr.cells[0].textContent === n).cells[2].textContent, name);
        assert.equal(await countOf('ホシゾラ衛星'), '2/45');
        // Unticking a service hides its channels and leaves them wanted.
        await setService(page, 'ツバメ衛星 セカンド', false);
        assert.equal(await text(page, '#counts'), '2/81');
        assert.equal(await countOf('ツバメ衛星 セカンド'), '1/38');
        assert.equal(await page.$('#channel-list tr[data-number="1101"]'), null);
        await page.click('#reset-button');
        assert.equal(await text(page, '#counts'), '0/81');
        assert.equal(await countOf('ツバメ衛星 セカンド'), '1/38');
        assert.equal(await page.$$eval('#channel-list input:checked', (boxes) => boxes.length), 0);
        assert.equal(await page.$eval('#calc-button', (e) => e.disabled), true);
        await page.browserContext().close();
    });

    it('show prices with the yen sign and sort by a column', async () => {
        const page = await openPage(env.browser, env.server.url);
        const row = await page.$eval('#channel-list tr[data-number="101"]',
            (tr) => Array.from(tr.cells, (td) => td.textContent));
        assert.deepEqual(row, ['101', 'ホシゾラ', 'ニュース', 'ホシゾラニュース２４', '¥480']);
        assert.equal(await text(page, '#channel-list tr[data-number="107"] td:last-child'), 'パック');
        await page.click('#channel-list th button[data-column="4"]');
        const prices = await page.$$eval('#channel-list tbody tr td:last-child',
            (cells) => cells.map((td) => td.textContent));
        const firstPriced = prices.findIndex((p) => p !== 'パック');
        assert.ok(prices.slice(firstPriced).every((p) => p.startsWith('¥')), 'パック rows come first');
        const values = prices.slice(firstPriced).map((p) => Number(p.slice(1)));
        assert.deepEqual(values, [...values].sort((a, b) => a - b));
        await page.browserContext().close();
    });

    it('filter by number, name and genre, full-width digits too, and ticked only', async () => {
        const page = await openPage(env.browser, env.server.url);
        const shown = () => page.$$eval('#channel-list tbody tr:not([hidden])',
            (rows) => rows.map((tr) => tr.dataset.number));
        await setTicks(page, [101, 204]);
        const typeFilter = async (value) => {
            await page.$eval('#filter', (e) => { e.value = ''; });
            await page.type('#filter', value);
        };
        await typeFilter('２０１');
        assert.deepEqual(await shown(), ['201', '1201', '2201']);
        await typeFilter('ツキミ');
        assert.deepEqual((await shown()).sort(), ['1205', '204']);
        await typeFilter('スポーツ');
        assert.ok((await shown()).length > 3);
        assert.ok((await page.$$eval('#channel-list tbody tr:not([hidden])',
            (rows) => rows.every((tr) => /スポーツ/.test(tr.textContent)))));
        await typeFilter('');
        await page.click('#checked-only');
        assert.deepEqual(await shown(), ['101', '204']);
        // Filtering changes no tick and no count, and the calculation uses every tick.
        await typeFilter('ツキミ');
        assert.deepEqual(await shown(), ['204']);
        assert.equal(await text(page, '#counts'), '2/119');
        const log = await calculate(page);
        assert.match(log, /・101ch ホシゾラニュース２４ 480円/);
        assert.match(log, /・204ch 名作劇場　ツキミ 1500円/);
        await page.browserContext().close();
    });

    it('are used from the keyboard: Tab order, arrows, Space ticks, Enter calculates', async () => {
        const page = await openPage(env.browser, env.server.url);
        await page.focus('#calc-button');
        const focused = () => page.evaluate(() => document.activeElement.id
            || document.activeElement.closest('tbody')?.parentElement.id);
        await page.keyboard.press('Tab');
        assert.equal(await focused(), 'limit');
        await page.keyboard.press('Tab');
        assert.equal(await focused(), 'reset-button');
        await page.focus('#channel-list tbody tr[tabindex="0"]');
        await page.keyboard.press('ArrowDown');
        await page.keyboard.press('Space');
        assert.equal(await text(page, '#counts'), '1/119');
        // The second row in display-number order: ch 101 of the second service.
        const number = await page.evaluate(() => document.activeElement.dataset.number);
        assert.equal(number, '1101');
        assert.match(await page.$eval('#pack-memo', (e) => e.value),
            /^ホシゾラニュース２４ \[ツバメ衛星 セカンド\]/);
        await page.keyboard.press('Enter');
        await waitReady(page);
        assert.match(await logText(page), /^Calculating\.\.\.\nElapsed time: \d+ms\.\nSorting\.\.\.\nTotal Results: /);
        // The focus is where the user left it.
        assert.equal(await page.evaluate(() => document.activeElement.dataset.number), '1101');
        // Digits jump to the first row whose ch number starts with them.
        await page.keyboard.type('204');
        assert.equal(await page.evaluate(() => document.activeElement.dataset.number), '204');
        await new Promise((resolve) => setTimeout(resolve, 1100));
        await page.keyboard.type('3');
        assert.equal(await page.evaluate(() => document.activeElement.dataset.number), '301');
        await page.browserContext().close();
    });
});

describe('the layout', () => {
    it('puts the lists above the report on a phone and beside it on a desktop', async () => {
        const page = await openPage(env.browser, env.server.url, { width: 390, height: 844 });
        const box = (selector) => page.$eval(selector, (e) => {
            const r = e.getBoundingClientRect();
            return { left: r.left, top: r.top, bottom: r.bottom, right: r.right };
        });
        const lists = await box('#lists-panel');
        const memos = await box('#memo-panel');
        assert.ok(memos.top >= lists.bottom, 'report below the lists');
        assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= 390), 'no sideways scrolling');
        await page.setViewport({ width: 1100, height: 760 });
        const wideLists = await box('#lists-panel');
        const wideMemos = await box('#memo-panel');
        assert.ok(wideMemos.left >= wideLists.right, 'report beside the lists');
        await page.browserContext().close();
    });
});

describe('the report', () => {
    // The demo selection's twelve results: more than one screen or one sheet.
    const want = fs.readFileSync(path.join(repoDir, 'tools', 'screenshot-sel.txt'), 'latin1')
        .split(/\r?\n/).filter(Boolean);
    const openReport = async () => {
        const page = await openPage(env.browser, env.server.url, { hash: `#want=${want.join(',')}&limit=100` });
        await page.waitForFunction(() => /Total Results/.test(document.getElementById('result-view').value));
        await waitReady(page);
        return page;
    };

    it('prints whole, on as many pages as it takes, without the lists', async () => {
        const page = await openReport();
        const log = await logText(page);
        await page.emulateMediaType('print');
        const printed = await page.$eval('#print-report', (e) => ({
            text: e.textContent,
            shown: e.getBoundingClientRect().height > 0,
            clipped: e.scrollHeight > e.clientHeight + 1,
        }));
        assert.deepEqual(printed, { text: log, shown: true, clipped: false });
        for (const hidden of ['#lists-panel', '#top-panel', '#result-view', '#pack-memo']) {
            assert.equal(await page.$eval(hidden, (e) => e.getBoundingClientRect().height), 0, hidden);
        }
        const pdf = Buffer.from(await page.pdf({ format: 'A4' })).toString('latin1');
        assert.ok(Number(/\/Count (\d+)/.exec(pdf)[1]) > 1, 'more than one sheet');
        await page.browserContext().close();
    });

    it('is copied by コピー as the log shows it', async () => {
        const page = await openReport();
        await page.browserContext().overridePermissions(env.server.url, ['clipboard-read', 'clipboard-write']);
        await page.click('#copy-report');
        await page.waitForFunction(() => document.getElementById('copy-done').textContent !== '');
        assert.equal(await text(page, '#copy-done'), 'コピーしました');
        assert.equal(await page.evaluate(() => navigator.clipboard.readText()), await logText(page));
        await page.browserContext().close();
    });
});

describe('the screenshot', () => {
    // With MORILO_WEB_SCREENSHOT set, the picture for the README: the sample catalogue after
    // one calculation with the demo selection, channel 201 selected for its pack text.
    it('after a calculation on the sample catalogue', async () => {
        const want = fs.readFileSync(path.join(repoDir, 'tools', 'screenshot-sel.txt'), 'latin1')
            .split(/\r?\n/).filter(Boolean);
        const page = await openPage(env.browser, env.server.url, { width: 1100, height: 720 });
        await setTicks(page, want);
        await page.click('#channel-list tr[data-number="201"] td:nth-child(4)');
        const log = await calculate(page);
        assert.match(log, /#1: 合計 \d+円/);
        const shot = process.env.MORILO_WEB_SCREENSHOT;
        if (shot) await page.screenshot({ path: shot });
        await page.browserContext().close();
    });
});
