// Not a test: the figures of the page beside morilo-cli's. Prints the built folder's sizes and
// the time of the first calculation (from the press of 計算 to the report shown, and the
// core's own elapsed-time line) on the sample catalogue and on bench-large with
// bench-large-sel-60 (from ../shared/bench, when it is there). Each figure is the fastest
// of MORILO_MEASURE_RUNS runs (default 5), each in a fresh page, so that a busy machine
// shows less.
//
//   node web/tests/measure.mjs
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import {
    cliPath, launchBrowser, openPage, repoDir, sampleCatalogue, sharedBench, siteDir, startServer,
} from './support.mjs';

// The built files (their compressed copies aside) raw, with gzip and with brotli, as the copies
// beside them hold them; and the same for what a served page loads (not the file bundle).
function siteSizes(dir) {
    const sizes = { all: [0, 0, 0], served: [0, 0, 0] };
    for (const name of fs.readdirSync(dir)) {
        if (name.endsWith('.gz') || name.endsWith('.br')) continue;
        const size = (file) => (fs.existsSync(file) ? fs.statSync(file).size : fs.statSync(path.join(dir, name)).size);
        const three = [size(path.join(dir, name)), size(path.join(dir, `${name}.gz`)), size(path.join(dir, `${name}.br`))];
        const add = (sum) => three.forEach((value, i) => { sum[i] += value; });
        add(sizes.all);
        if (name !== 'file-bundle.js') add(sizes.served);
    }
    return sizes;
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

const runs = Number(process.env.MORILO_MEASURE_RUNS || 5);
const fastest = (values) => Math.min(...values.map(Number));

async function pageRun(browser, url, c) {
    const page = await openPage(browser, url);
    await (await page.$('#catalogue-file')).uploadFile(c.catalogue);
    await page.waitForFunction(() => document.getElementById('result-view').value.includes('ready.')
        && document.body.dataset.state === 'ready');
    await (await page.$('#selection-file')).uploadFile(c.selection);
    await page.waitForFunction(() => !document.getElementById('calc-button').disabled);
    await page.click('#calc-button');
    await page.waitForFunction(() => document.body.dataset.state === 'ready'
        && /Total Results/.test(document.getElementById('result-view').value), { timeout: 120000 });
    const figures = await page.evaluate(() => ({
        wall: document.body.dataset.runMs,
        elapsed: /Elapsed time: (\d+)ms/.exec(document.getElementById('result-view').value)[1],
    }));
    await page.browserContext().close();
    return figures;
}

const server = await startServer();
const browser = await launchBrowser();
const sizes = siteSizes(siteDir);
const three = ([raw, gzip, brotli]) => `${raw} bytes raw, ${gzip} gzip, ${brotli} brotli`;
console.log(`built folder ${siteDir}: ${three(sizes.all)}; served page: ${three(sizes.served)}`);
for (const c of cases) {
    if (!fs.existsSync(c.catalogue)) {
        console.log(`${c.name}: skipped (no ${c.catalogue})`);
        continue;
    }
    const page = [];
    const one = [];
    const all = [];
    for (let i = 0; i < runs; ++i) {
        page.push(await pageRun(browser, server.url, c));
        one.push(cliRun(['--catalogue', c.catalogue, '--selection', c.selection, '--jobs', '1']));
        all.push(cliRun(['--catalogue', c.catalogue, '--selection', c.selection]));
    }
    const figure = (list) => `${fastest(list.map((r) => r.wall))} ms (search ${fastest(list.map((r) => r.elapsed))} ms)`;
    console.log(`${c.name}, fastest of ${runs}: page ${figure(page)}; morilo-cli --jobs 1 ${figure(one)}, `
        + `all cores ${figure(all)}`);
}
await browser.close();
server.close();
