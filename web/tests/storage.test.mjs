// What the page keeps: sel.txt saved and opened, the selection in local storage across a
// reload, the catalogue last opened, and shareable links.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { describe, it } from 'node:test';
import {
    asPrinted, cli, logText, openPage, sampleCatalogue, scratchDir, setTicks,
    text, waitReady, withoutTime,
    withBrowser,
} from './support.mjs';

const env = withBrowser();

const checkedNumbers = (page) => page.$$eval('#channel-list tbody tr',
    (rows) => rows.filter((tr) => tr.querySelector('input').checked).map((tr) => tr.dataset.number));

async function untickService(page, name) {
    for (const tr of await page.$$('#service-list tbody tr')) {
        if ((await tr.evaluate((e) => e.cells[0].textContent)) === name) await (await tr.$('input')).click();
    }
}

describe('sel.txt', () => {
    it('is saved in the window\'s format, also with a wanted channel of an unticked service, and reopened', async () => {
        const page = await openPage(env.browser, env.server.url);
        const dir = scratchDir();
        const cdp = await env.browser.target().createCDPSession();
        await cdp.send('Browser.setDownloadBehavior',
            { behavior: 'allow', downloadPath: dir, browserContextId: page.browserContext().id });
        await setTicks(page, [1205, 101, 2301]);
        await untickService(page, 'ミナト光ケーブル');
        await page.click('#save-selection');
        const file = path.join(dir, 'sel.txt');
        for (let i = 0; i < 100 && !fs.existsSync(file); ++i) await new Promise((r) => setTimeout(r, 50));
        assert.equal(fs.readFileSync(file, 'latin1'), '101\r\n1205\r\n2301\r\n');
        await page.browserContext().close();
        // Reopened in a fresh page, it ticks the same channels and allows their services.
        const fresh = await openPage(env.browser, env.server.url);
        await (await fresh.$('#selection-file')).uploadFile(file);
        await fresh.waitForFunction(() => document.getElementById('counts').textContent === '3/119');
        assert.deepEqual((await checkedNumbers(fresh)).sort(), ['101', '1205', '2301']);
        await fresh.browserContext().close();
    });

    it('is opened with the start-up\'s rules; a bad one changes nothing and says why', async () => {
        const page = await openPage(env.browser, env.server.url);
        const dir = scratchDir();
        const good = path.join(dir, 'good.txt');
        fs.writeFileSync(good, '204\n1101');
        await (await page.$('#selection-file')).uploadFile(good);
        await page.waitForFunction(() => document.getElementById('counts').textContent !== '0/119');
        // The services of the named channels are allowed, the others not.
        assert.equal(await text(page, '#counts'), '2/83');
        assert.deepEqual((await checkedNumbers(page)).sort(), ['1101', '204']);
        const bad = path.join(dir, 'bad.txt');
        fs.writeFileSync(bad, '101\r\nabc\r\n');
        await (await page.$('#selection-file')).uploadFile(bad);
        await page.waitForSelector('#error-box:not([hidden])');
        assert.equal(await text(page, '#error-text'), "bad.txt(2): 'abc' は整数ではありません");
        assert.equal(await text(page, '#counts'), '2/83');
        assert.deepEqual((await checkedNumbers(page)).sort(), ['1101', '204']);
        await page.browserContext().close();
    });
});

describe('local storage', () => {
    it('keeps the ticks across a reload, per catalogue', async () => {
        const page = await openPage(env.browser, env.server.url);
        await setTicks(page, [101, 204]);
        await page.reload();
        await waitReady(page);
        assert.deepEqual(await checkedNumbers(page), ['101', '204']);
        assert.equal(await text(page, '#counts'), '2/45');
        // Another catalogue has its own selection; the sample's comes back with it.
        const dir = scratchDir();
        const other = path.join(dir, 'other.txt');
        fs.writeFileSync(other, '; other\r\nS,100,999,0,One,100,O\r\nC,101,A,300\r\nC,102,B,400\r\n');
        await (await page.$('#catalogue-file')).uploadFile(other);
        await page.waitForFunction(() => document.getElementById('counts').textContent === '0/2');
        await setTicks(page, [102]);
        await page.reload();
        await waitReady(page);
        // The catalogue last opened is opened again, with its ticks.
        assert.equal(await text(page, '#counts'), '1/2');
        await page.click('#open-sample');
        await page.waitForFunction(() => document.getElementById('counts').textContent === '2/45');
        assert.deepEqual(await checkedNumbers(page), ['101', '204']);
        await page.browserContext().close();
    });
});

describe('links', () => {
    it('are written from the ticks and the limit and calculate when opened', async () => {
        const page = await openPage(env.browser, env.server.url);
        await setTicks(page, [101, 1205, 301]);
        await page.$eval('#limit', (e) => { e.value = '3'; });
        await page.click('#make-link');
        const href = await page.evaluate(() => location.href);
        // The link carries the catalogue's key: its size and header line.
        const header = new TextDecoder('shift_jis').decode(fs.readFileSync(sampleCatalogue)).split(/\r?\n/)[0];
        const key = `${fs.statSync(sampleCatalogue).size}:${header}`;
        assert.equal(new URL(href).hash, `#want=101,301,1205&limit=3&cat=${encodeURIComponent(key)}`);
        assert.equal(await text(page, '#link-anchor'), href);

        const opened = await openPage(env.browser, href.replace(/#.*/, ''), { hash: new URL(href).hash });
        await waitReady(opened);
        const expected = cli(['--catalogue', sampleCatalogue, '--want', '101,301,1205', '--limit', '3']);
        assert.equal(asPrinted(await logText(opened)), withoutTime(expected.stdout));
        // Made for this catalogue, to a page with no ticks of its own: nothing to say.
        assert.equal(await opened.$eval('#link-prompt', (e) => e.hidden), true);

        // A new fragment on the open page applies at once.
        await opened.evaluate(() => { location.hash = '#want=401,2401&limit=1'; });
        await opened.waitForFunction(() => /Total Results: /.test(document.getElementById('result-view').value)
            && document.getElementById('counts').textContent !== '3/83');
        await waitReady(opened);
        const second = cli(['--catalogue', sampleCatalogue, '--want', '401,2401', '--limit', '1']);
        assert.equal(asPrinted(await logText(opened)), withoutTime(second.stdout));
        // A number that does not convert changes nothing and says why.
        await opened.evaluate(() => { location.hash = '#want=101,x'; });
        await opened.waitForSelector('#error-box:not([hidden])');
        assert.equal(await text(opened, '#error-text'), "'x' は整数ではありません");
        assert.deepEqual((await checkedNumbers(opened)).sort(), ['2401', '401']);
        await page.browserContext().close();
        await opened.browserContext().close();
    });

    it('never replace the kept ticks without asking: the user keeps or restores them', async () => {
        const page = await openPage(env.browser, env.server.url);
        await setTicks(page, [101, 204]);
        const own = ['101', '204'];
        const openLink = async (hash) => {
            await page.evaluate((h) => { location.hash = h; }, hash);
            await page.waitForSelector('#link-prompt:not([hidden])');
            await waitReady(page);
        };
        await openLink('#want=301,401&limit=1');
        assert.deepEqual((await checkedNumbers(page)).sort(), ['301', '401']);
        assert.match(await logText(page), /^Calculating\.\.\.\n/);
        assert.equal(await page.$eval('#link-keep', (e) => e.hidden), false);
        // Not kept yet: a visit without the link shows the user's own ticks.
        const other = await page.browserContext().newPage();
        await other.goto(env.server.url);
        await waitReady(other);
        assert.deepEqual((await checkedNumbers(other)).sort(), own);
        await other.close();
        // Ticks changed while the link's are shown are not kept either.
        await setTicks(page, [310]);
        await page.click('#link-restore');
        assert.deepEqual((await checkedNumbers(page)).sort(), own);
        assert.equal(await page.evaluate(() => location.hash), '');
        assert.equal(await page.$eval('#link-prompt', (e) => e.hidden), true);

        await openLink('#want=301,401&limit=1');
        await page.click('#link-keep');
        assert.equal(await page.$eval('#link-prompt', (e) => e.hidden), true);
        await page.goto(env.server.url);
        await waitReady(page);
        assert.deepEqual((await checkedNumbers(page)).sort(), ['301', '401']);
        await page.browserContext().close();
    });

    // What a link holds that the open catalogue cannot take is named.
    const notices = [
        { name: 'numbers the catalogue lacks', hash: '#want=101,9999,204,88', ticks: ['101', '204'],
            notice: /このカタログにないチャンネル: 9999, 88/ },
        { name: 'full-width digits, read as digits', hash: `#want=${encodeURIComponent('１０１,２０４')}`,
            ticks: ['101', '204'], notice: null },
        { name: 'a link made for another catalogue', hash: `#want=101&cat=${encodeURIComponent('1234:; 別のカタログ')}`,
            ticks: ['101'], notice: /別のカタログ 「; 別のカタログ」 1234 バイト のものです。開いているのは 「/ },
    ];
    for (const { name, hash, ticks, notice } of notices) {
        it(`name what they cannot apply: ${name}`, async () => {
            const page = await openPage(env.browser, env.server.url, { hash });
            await page.waitForFunction(() => /Total Results/.test(document.getElementById('result-view').value));
            assert.deepEqual((await checkedNumbers(page)).sort(), ticks);
            if (notice) assert.match(await text(page, '#link-message'), notice);
            else assert.equal(await page.$eval('#link-prompt', (e) => e.hidden), true);
            await page.browserContext().close();
        });
    }

    it('quote a number that does not convert as written, in UTF-8', async () => {
        const page = await openPage(env.browser, env.server.url, { hash: `#want=101,${encodeURIComponent('一〇一')}` });
        await page.waitForSelector('#error-box:not([hidden])');
        assert.equal(await text(page, '#error-text'), "'一〇一' は整数ではありません");
        assert.deepEqual(await checkedNumbers(page), []);
        await page.browserContext().close();
    });
});
