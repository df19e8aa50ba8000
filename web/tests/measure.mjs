// Not a test: the figures of the page beside morilo-cli's. Prints the built folder's size and
// the time of the first calculation (from the press of 計算 to the report shown, and the
// core's own elapsed-time line) on the sample catalogue and on bench-large with
// bench-large-sel-60 (from ../shared/bench, when it is there).
//
//   node web/tests/measure.mjs
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import {
    cliPath, launchBrowser, openPage, repoDir, sampleCatalogue, sharedBench, siteDir, startServer,
} from './support.mjs';

function folderSize(dir) {
    return fs.readdirSync(dir).reduce((sum, name) => sum + fs.statSync(path.join(dir, name)).size, 0);
}

function cliRun(args) {
    const started = process.hrtime.bigint();
    const run = spawnSync(cliPath, args, { encoding: 'utf8' });
    const wall = Number(process.hrtime.bigint() - started) / 1e6;
    return { wall: Math.round(wall), elapsed: /Elapsed time: (\d+)ms/.exec(run.stdout)?.[1] };
}

const cases = [
    { name: 'sample, tools/screenshot-sel.txt', catalogue: sampleCatalogue,
        selection: path.join(repoDir, 'tools', 'screenshot-sel.txt') },
    { name: 'bench-large, bench-large-sel-60', catalogue: path.join(sharedBench, 'bench-large.txt'),
        selection: path.join(sharedBench, 'bench-large-sel-60.txt') },
];

const server = await startServer();
const browser = await launchBrowser();
console.log(`built folder ${siteDir}: ${folderSize(siteDir)} bytes`);
for (const c of cases) {
    if (!fs.existsSync(c.catalogue)) {
        console.log(`${c.name}: skipped (no ${c.catalogue})`);
        continue;
    }
    const page = await openPage(browser, server.url);
    await (await page.$('#catalogue-file')).uploadFile(c.catalogue);
    await page.waitForFunction((n) => document.getElementById('result-view').value.includes('ready.')
        && document.body.dataset.state === 'ready', {}, path.basename(c.catalogue));
    await (await page.$('#selection-file')).uploadFile(c.selection);
    await page.waitForFunction(() => !document.getElementById('calc-button').disabled);
    await page.click('#calc-button');
    await page.waitForFunction(() => document.body.dataset.state === 'ready'
        && /Total Results/.test(document.getElementById('result-view').value), { timeout: 120000 });
    const pageMs = await page.evaluate(() => document.body.dataset.runMs);
    const elapsed = await page.evaluate(() => /Elapsed time: (\d+)ms/.exec(document.getElementById('result-view').value)[1]);
    const one = cliRun(['--catalogue', c.catalogue, '--selection', c.selection, '--jobs', '1']);
    const all = cliRun(['--catalogue', c.catalogue, '--selection', c.selection]);
    console.log(`${c.name}: page ${pageMs} ms (search ${elapsed} ms); morilo-cli --jobs 1 ${one.wall} ms `
        + `(search ${one.elapsed} ms), default jobs ${all.wall} ms (search ${all.elapsed} ms)`);
    await page.browserContext().close();
}
await browser.close();
server.close();
