// The page for screen readers, keyboards and fingers: axe-core finds nothing in any state the
// page reaches (start, report, error, progress dialog; phone and desktop; light and dark), the
// check boxes are named by their rows, the sortable headers work from the keyboard, and at a
// phone's sizes taps tick, the pack memo and the report come into sight and nothing runs off
// the side.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { describe, it } from 'node:test';
import {
    asPrinted, axeViolations, calculate, cli, logText, openPage, sampleCatalogue, scratchDir,
    setTicks, slowCatalogue, text, waitReady, withBrowser, withoutTime,
} from './support.mjs';

const env = withBrowser();
const want = [101, 204, 1205, 301, 310, 401];
const link = `#want=${want.join(',')}&limit=2`;
const cliReport = () => withoutTime(cli(['--catalogue', sampleCatalogue, '--want', want.join(','), '--limit', '2']).stdout);

describe('axe-core', () => {
    const sizes = [
        { name: 'desktop', width: 1100, height: 760 },
        { name: 'phone', width: 390, height: 844, touch: true },
        { name: 'desktop, dark', width: 1100, height: 760, dark: true },
        { name: 'phone, dark', width: 360, height: 740, touch: true, dark: true },
    ];
    for (const size of sizes) {
        it(`finds nothing at the start, after a report and with the error box (${size.name})`, async () => {
            const page = await openPage(env.browser, env.server.url, size);
            assert.deepEqual(await axeViolations(page), [], 'at the start');
            await page.evaluate((hash) => { location.hash = hash; }, link);
            await page.waitForFunction(() => /Total Results/.test(document.getElementById('result-view').value));
            await waitReady(page);
            assert.deepEqual(await axeViolations(page), [], 'after a report');
            await page.evaluate(() => { location.hash = '#want=10x'; });
            await page.waitForSelector('#error-box:not([hidden])');
            assert.deepEqual(await axeViolations(page), [], 'with the error box');
            await page.browserContext().close();
        });
    }

    it('finds nothing with the progress dialog, which is modal and holds the focus', async () => {
        const page = await openPage(env.browser, env.server.url);
        const slow = slowCatalogue();
        const file = path.join(scratchDir(), 'slow.txt');
        fs.writeFileSync(file, slow.text);
        await (await page.$('#catalogue-file')).uploadFile(file);
        await page.waitForFunction(() => document.getElementById('counts').textContent.endsWith('/120'));
        await page.evaluate((w) => { location.hash = `#want=${w}&limit=1`; }, slow.wanted.join(','));
        await page.waitForSelector('#progress-dialog[open]', { timeout: 5000 });
        assert.equal(await page.$eval('#progress-dialog', (e) => e.matches(':modal')), true);
        assert.equal(await page.evaluate(() => document.activeElement.id), 'cancel-button');
        assert.deepEqual(await axeViolations(page), []);
        await page.keyboard.press('Escape');
        await waitReady(page);
        assert.equal(await page.$eval('#progress-dialog', (e) => e.open), false);
        assert.match(await logText(page), /^Calculating\.\.\.\nAbort\./);
        await page.browserContext().close();
    });
});

describe('names and keys', () => {
    it('name every check box by its row, and sort from the keyboard with aria-sort', async () => {
        const page = await openPage(env.browser, env.server.url);
        const name = (selector) => page.$eval(selector, (e) => e.getAttribute('aria-label'));
        assert.equal(await name('#channel-list tr[data-number="101"] input'), '101 ホシゾラ ホシゾラニュース２４');
        assert.equal(await name('#service-list tbody tr input'),
            await text(page, '#service-list tbody tr td'));
        const price = '#channel-list th:nth-child(5)';
        assert.equal(await page.$eval(price, (e) => e.getAttribute('aria-sort')), 'none');
        await page.focus(`${price} button`);
        await page.keyboard.press('Enter');
        assert.equal(await page.$eval(price, (e) => e.getAttribute('aria-sort')), 'ascending');
        assert.equal(await page.$eval('#channel-list th:nth-child(1)', (e) => e.getAttribute('aria-sort')), 'none');
        assert.equal(await text(page, '#channel-list tbody tr td:last-child'), 'パック');
        await page.browserContext().close();
    });
});

describe('on a phone', () => {
    const phones = [
        { name: '390x844', width: 390, height: 844 },
        { name: '360x740', width: 360, height: 740 },
    ];
    for (const phone of phones) {
        it(`taps tick and show the packs and the report in sight, nothing wider (${phone.name})`, async () => {
            const page = await openPage(env.browser, env.server.url, { ...phone, touch: true });
            const inSight = (selector) => page.$eval(selector, (e) => {
                const r = e.getBoundingClientRect();
                return r.top >= 0 && r.top < innerHeight - 40;
            });
            assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= innerWidth), 'page');
            assert.ok(await page.$eval('#channel-scroll', (e) => e.scrollWidth <= e.clientWidth), 'channel list');
            assert.ok(await page.$eval('#service-scroll', (e) => e.scrollWidth <= e.clientWidth), 'service list');
            for (const number of want) {
                const target = await page.$(`#channel-list tr[data-number="${number}"] label`);
                // In the middle of the list, clear of its sticky header.
                await target.evaluate((e) => e.scrollIntoView({ block: 'center' }));
                const box = await target.boundingBox();
                assert.ok(box.width >= 44 && box.height >= 44, `target ${box.width}x${box.height}`);
                await target.tap();
            }
            assert.equal(await text(page, '#counts'), `${want.length}/119`);
            await (await page.$('#channel-list tr[data-number="1205"] td.name')).tap();
            assert.match(await page.$eval('#pack-memo', (e) => e.value), /\S/);
            assert.ok(await inSight('#pack-memo'), 'pack memo in sight');
            // Only the wanted channels' services, as --want allows them.
            await page.$eval('#limit', (e) => { e.value = '2'; });
            const serviceBox = await page.$$eval('#service-list tbody tr', (rows) =>
                rows.findIndex((tr) => tr.textContent.startsWith('ミナト光ケーブル')));
            await (await page.$(`#service-list tbody tr:nth-child(${serviceBox + 1}) label`)).tap();
            await (await page.$('#calc-button')).tap();
            await waitReady(page);
            assert.ok(await inSight('#result-view'), 'report in sight');
            assert.equal(asPrinted(await logText(page)), cliReport());
            await page.browserContext().close();
        });
    }
});
