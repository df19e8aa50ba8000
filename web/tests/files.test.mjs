// Opening catalogue files: loader messages in the log as morilo-cli logs them, a file that
// fails to load (the error shown, the page still usable), a UTF-8 file with the byte-order
// mark, and a file dropped on the page; a selection file that fails to load.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { describe, it } from 'node:test';
import {
    asPrinted, calculate, cli, cliPath, logText, openPage, sampleCatalogue,
    repoDir, scratchDir, setTicks, text, waitReady, withoutTime,
    withBrowser,
} from './support.mjs';
import { spawnSync } from 'node:child_process';

const env = withBrowser();

async function openFile(page, file) {
    const before = await logText(page);
    await (await page.$('#catalogue-file')).uploadFile(file);
    await page.waitForFunction((old) => document.getElementById('result-view').value !== old, {}, before);
}

// morilo-cli's start-up log for a catalogue named as the page names it (its file name).
function cliStartLog(file) {
    const run = spawnSync(cliPath, ['--catalogue', path.basename(file), '--pack-info', '101'],
        { cwd: path.dirname(file), encoding: 'utf8' });
    return run.stderr;
}

describe('a catalogue file', () => {
    it('with problems shows the loader\'s messages in the log as morilo-cli does', async () => {
        const dir = scratchDir();
        const file = path.join(dir, 'messages.txt');
        fs.writeFileSync(file, '; messages\r\nS,100,999,0,One,100,O\r\nC,101,A,300\r\nC,102,B,400\r\n'
            + 'C,1500,X,100\r\nP,PK,500,101,999\r\n');
        const page = await openPage(env.browser, env.server.url);
        await openFile(page, file);
        const log = await logText(page);
        assert.equal(`${log}\n`, cliStartLog(file));
        assert.match(log, /messages\.txt\(6\): PACK: PK: 999 not found!/);
        assert.equal(await text(page, '#counts'), '0/2');
        await page.browserContext().close();
    });

    it('that fails to load shows the error and leaves the open catalogue usable', async () => {
        const dir = scratchDir();
        const file = path.join(dir, 'broken.txt');
        fs.writeFileSync(file, '; broken\r\nS,100,999,0,One,100,O\r\nC,101,A,12x\r\n');
        const page = await openPage(env.browser, env.server.url);
        await setTicks(page, [101]);
        await openFile(page, file);
        assert.equal(await text(page, '#error-text'), "broken.txt(3): '12x' は整数ではありません");
        assert.equal(await page.$eval('#error-box', (e) => e.hidden), false);
        assert.equal(await logText(page), 'read start.');
        // The sample is still open with its tick, and calculates.
        assert.equal(await text(page, '#counts'), '1/119');
        assert.match(await calculate(page), /・101ch ホシゾラニュース２４ 480円/);
        await page.click('#error-close');
        assert.equal(await page.$eval('#error-box', (e) => e.hidden), true);
        await page.browserContext().close();
    });

    it('larger than 256 MiB is refused unread, the open catalogue staying', async () => {
        const file = path.join(scratchDir(), 'huge.txt');
        fs.writeFileSync(file, '');
        fs.truncateSync(file, 256 * 1024 * 1024 + 1); // sparse: no disk space taken
        const page = await openPage(env.browser, env.server.url);
        await (await page.$('#catalogue-file')).uploadFile(file);
        await page.waitForSelector('#error-box:not([hidden])');
        assert.equal(await text(page, '#error-text'),
            'ファイル "huge.txt" は開けません。ファイルが大きすぎます (256 MiB まで)');
        assert.equal(await text(page, '#counts'), '0/119');
        fs.rmSync(file);
        await page.browserContext().close();
    });

    it('in UTF-8 with the byte-order mark opens as its Shift-JIS original', async () => {
        const dir = scratchDir();
        const file = path.join(dir, 'morilo.txt');
        const utf8 = new TextDecoder('shift_jis').decode(fs.readFileSync(sampleCatalogue));
        fs.writeFileSync(file, `\ufeff${utf8}`);
        const page = await openPage(env.browser, env.server.url);
        const rowsBefore = await page.$$eval('#channel-list tbody tr', (rows) => rows.map((tr) => tr.textContent));
        const logBefore = await logText(page);
        await page.click('#open-sample');
        await (await page.$('#catalogue-file')).uploadFile(file);
        await page.waitForFunction(() => document.body.dataset.state === 'ready');
        assert.equal(await logText(page), logBefore);
        assert.deepEqual(await page.$$eval('#channel-list tbody tr', (rows) => rows.map((tr) => tr.textContent)), rowsBefore);
        await setTicks(page, [101, 204, 1205]);
        const expected = cli(['--catalogue', sampleCatalogue, '--want', '101,204,1205']);
        assert.equal(asPrinted(await calculate(page)), withoutTime(expected.stdout));
        await page.browserContext().close();
    });

    // The error names the file and its line as morilo-cli --check does.
    const failing = [
        { name: 'channel.txt', lines: ['; c', 'S,100,999,0,One,100,O', 'C,101,A,12x'] },
        { name: 'pack.txt', lines: ['; p', 'S,100,999,0,One,100,O', 'C,101,A,300', 'C,102,B,300', 'P,PK,5OO,101,102'] },
        { name: 'service.txt', lines: ['; s', 'S,100,999,0,One,１００,O'] },
    ];
    for (const { name, lines } of failing) {
        it(`that fails to load names its line as morilo-cli --check does (${name})`, async () => {
            const dir = scratchDir();
            fs.writeFileSync(path.join(dir, name), `${lines.join('\r\n')}\r\n`);
            const check = spawnSync(cliPath, ['--catalogue', name, '--check'], { cwd: dir, encoding: 'utf8' });
            assert.equal(check.status, 1);
            assert.match(check.stderr, new RegExp(`^morilo-cli: ${name.replace('.', '\\.')}\\(\\d+\\): `));
            const page = await openPage(env.browser, env.server.url);
            await openFile(page, path.join(dir, name));
            assert.equal(`morilo-cli: ${await text(page, '#error-text')}\n`, check.stderr);
            await page.browserContext().close();
        });
    }

    it('with markup in its names shows it as plain text everywhere', async () => {
        const markup = '<img src=x onerror=document.title=1><b>X</b>';
        const dir = scratchDir();
        const file = path.join(dir, 'markup.txt');
        fs.writeFileSync(file, `; ${markup}\r\nS,100,999,0,"${markup}",100,"${markup}"\r\n`
            + `C,101,"${markup}",300\r\nP,"${markup}",200,101\r\nC,102,B,12x\r\n`);
        const good = path.join(dir, 'markup-good.txt');
        fs.writeFileSync(good, fs.readFileSync(file, 'latin1').replace(',12x', ',400'), 'latin1');
        const page = await openPage(env.browser, env.server.url);
        await openFile(page, good);
        await page.click('#channel-list tr[data-number="101"] td:nth-child(4)');
        await page.hover('#channel-list tr[data-number="101"] td:nth-child(4)');
        assert.equal(await text(page, '#channel-list tr[data-number="101"] td:nth-child(4)'), markup);
        assert.equal(await text(page, '#service-list tbody tr td'), markup);
        assert.equal(await page.$eval('#pack-memo', (e) => e.value),
            `${markup} [${markup}]\n・収録パック・セット\n${markup}  ¥200`);
        assert.equal(await page.$eval('#channel-list tr[data-number="101"]', (e) => e.title),
            await page.$eval('#pack-memo', (e) => e.value));
        assert.match(await logText(page), new RegExp(`^read start\\.\\n; ${markup.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')}\\n`));
        // The error box, with markup in the failing file's name.
        const named = path.join(dir, '<b>bad.txt');
        fs.copyFileSync(file, named);
        await openFile(page, named);
        assert.equal(await text(page, '#error-text'), "<b>bad.txt(5): '12x' は整数ではありません");
        assert.equal(await page.$$eval('img, b, i', (elements) => elements.length), 0);
        assert.notEqual(await page.title(), '1');
        await page.browserContext().close();
    });

    it('whose totals pass 32 bits reports them as morilo-cli does', async () => {
        const file = path.join(repoDir, 'tests', 'fixtures', 'wrapping-totals.txt');
        const page = await openPage(env.browser, env.server.url);
        await openFile(page, file);
        await page.evaluate(() => { location.hash = '#want=101,102,1101,1102&limit=100'; });
        await page.waitForFunction(() => /#1: /.test(document.getElementById('result-view').value));
        await waitReady(page);
        const expected = cli(['--catalogue', file, '--want', '101,102,1101,1102', '--limit', '100']);
        assert.equal(asPrinted(await logText(page)), withoutTime(expected.stdout));
        assert.match(expected.stdout, /合計 4147483847円/);
        await page.browserContext().close();
    });

    it('dropped on the page opens', async () => {
        const page = await openPage(env.browser, env.server.url);
        await page.evaluate(() => {
            const lines = '; dropped\r\nS,100,999,0,Drop,100,D\r\nC,101,A,300\r\n';
            const transfer = new DataTransfer();
            transfer.items.add(new File([lines], 'dropped.txt', { type: 'text/plain' }));
            document.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
        });
        await page.waitForFunction(() => document.getElementById('counts').textContent === '0/1');
        assert.equal(await logText(page), 'read start.\n; dropped\ndone.\nready.');
        await page.browserContext().close();
    });
});

describe('a selection file', () => {
    // The line counts blank lines too, as the programs read the file.
    const failing = [
        { name: 'letters', lines: ['101', '1x2'] },
        { name: 'a blank line', lines: ['101', '', '204'] },
    ];
    for (const { name, lines } of failing) {
        it(`with ${name} names its line as morilo-cli --check does`, async () => {
            const dir = scratchDir();
            fs.writeFileSync(path.join(dir, 'sel.txt'), `${lines.join('\r\n')}\r\n`);
            const check = spawnSync(cliPath, ['--catalogue', sampleCatalogue, '--selection', 'sel.txt', '--check'],
                { cwd: dir, encoding: 'utf8' });
            assert.equal(check.status, 1);
            assert.match(check.stderr, /^morilo-cli: sel\.txt\(\d+\): /);
            const page = await openPage(env.browser, env.server.url);
            await (await page.$('#selection-file')).uploadFile(path.join(dir, 'sel.txt'));
            await page.waitForSelector('#error-box:not([hidden])');
            assert.equal(`morilo-cli: ${await text(page, '#error-text')}\n`, check.stderr);
            await page.browserContext().close();
        });
    }
});
