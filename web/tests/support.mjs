// What the browser tests share: the static server of ./dev.sh web on a free loopback port,
// Debian's chromium driven by puppeteer-core (nothing downloaded), morilo-cli as the
// reference, and the page's controls by their ids.
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before } from 'node:test';
import puppeteer from 'puppeteer-core';

const here = path.dirname(fileURLToPath(import.meta.url));
export const repoDir = path.resolve(here, '..', '..');
export const siteDir = path.resolve(process.env.MORILO_SITE_DIR || path.join(repoDir, 'build-web', 'site'));
export const cliPath = path.resolve(process.env.MORILO_CLI || path.join(repoDir, 'build', 'bin', 'morilo-cli'));
export const sampleCatalogue = path.join(repoDir, 'data', 'morilo.txt');
export const sharedBench = path.resolve(repoDir, '..', 'shared', 'bench');
const chromiumPath = process.env.MORILO_CHROMIUM || '/usr/bin/chromium';

// Serves the built folder with ./dev.sh web's own server (its compressed copies to a browser
// that takes them) on 127.0.0.1 and a port the system picks; close() is the network gone.
export async function startServer(dir = siteDir) {
    const server = spawn('python3', [path.join(repoDir, 'web', 'serve-site.py'), dir, '0'],
        { stdio: ['ignore', 'pipe', 'inherit'] });
    const url = await new Promise((resolve, reject) => {
        let out = '';
        server.stdout.on('data', (chunk) => {
            out += chunk;
            const found = /(http:\/\/127\.0\.0\.1:\d+\/)/.exec(out);
            if (found) resolve(found[1]);
        });
        server.on('exit', (code) => reject(new Error(`serve-site.py ended with ${code}`)));
    });
    return { url, close: () => server.kill() };
}

export function launchBrowser() {
    const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
        '--disable-background-networking', '--disable-component-update', '--disable-sync'];
    if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
    return puppeteer.launch({ executablePath: chromiumPath, headless: true, args });
}

// One server and one browser for the tests of a file: env.server and env.browser.
export function withBrowser() {
    const env = {};
    before(async () => {
        env.server = await startServer();
        env.browser = await launchBrowser();
    });
    after(async () => {
        await env.browser?.close();
        env.server?.close();
    });
    return env;
}

// A fresh page (its own storage) on the site; every request that leaves the server's origin
// is recorded in page.foreignRequests.
export async function openPage(browser, url, { hash = '', width = 1100, height = 760, touch = false, dark = false } = {}) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    page.foreignRequests = [];
    page.pageErrors = [];
    const origin = new URL(url).origin;
    page.on('request', (request) => {
        const target = request.url();
        if (!target.startsWith(origin) && !target.startsWith('data:') && !target.startsWith('blob:')) {
            page.foreignRequests.push(target);
        }
    });
    page.on('pageerror', (error) => page.pageErrors.push(error.message));
    await page.setViewport({ width, height, isMobile: touch, hasTouch: touch });
    if (dark) await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: 'dark' }]);
    await page.goto(url + hash);
    await waitReady(page);
    return page;
}

const axeSource = fs.readFileSync(path.join(repoDir, 'web', 'node_modules', 'axe-core', 'axe.min.js'), 'utf8');

// axe-core's violations on the page as it stands, each as "rule: the elements".
export async function axeViolations(page) {
    // Run through the debugging protocol, which the page's content policy does not restrict.
    await page.evaluate(axeSource);
    const result = await page.evaluate(() => axe.run(document, { resultTypes: ['violations'] }));
    return result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).slice(0, 3).join(', ')}`
        + ` (${v.nodes.length})`);
}

export function waitReady(page) {
    return page.waitForFunction(() => document.body.dataset.state === 'ready', { timeout: 20000 });
}

export const logText = (page) => page.$eval('#result-view', (e) => e.value);
export const text = (page, selector) => page.$eval(selector, (e) => e.textContent);

// Ticks or unticks channels by catalogue number, through their check boxes.
export async function setTicks(page, numbers, ticked = true) {
    for (const number of numbers) {
        const box = await page.$(`#channel-list tr[data-number="${number}"] input`);
        if (!box) throw new Error(`no row for channel ${number}`);
        const checked = await box.evaluate((e) => e.checked);
        if (checked !== ticked) await box.click();
    }
}

export async function calculate(page) {
    await page.click('#calc-button');
    await waitReady(page);
    return logText(page);
}

// morilo-cli's standard output for the arguments, with the elapsed time taken out.
export function cli(args) {
    const run = spawnSync(cliPath, [...args, '--jobs', '1'], { encoding: 'utf8' });
    return { status: run.status, stdout: run.stdout, stderr: run.stderr };
}

// The page's log as morilo-cli prints it: a line feed after every line; the elapsed time is
// the one part that differs between two runs.
export function asPrinted(log) {
    return withoutTime(`${log}\n`);
}

export function withoutTime(output) {
    return output.replace(/^Elapsed time: \d+ms\.$/m, 'Elapsed time: Tms.');
}

// Every scratch folder goes when the test file's process ends, passed or failed: the suite
// leaves nothing in the temporary folder.
const scratchDirs = [];
process.on('exit', () => {
    for (const dir of scratchDirs) fs.rmSync(dir, { recursive: true, force: true });
});

export function scratchDir() {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'morilo-web-'));
    scratchDirs.push(dir);
    return dir;
}

// A catalogue whose search takes seconds: two services carrying the same channels, packs
// of random channels of the first, all channels wanted and the first twins of the second
// (2^twins variants). 60 channels, 600 packs of 8 and 8 twins: 256 variants of some 25 ms
// each natively; 100 channels, 800 packs and no twin: one variant of some 7 s.
export function slowCatalogue({ channels = 60, packs = 600, size = 8, twins = 8 } = {}) {
    let seed = 1;
    const below = (n) => {
        seed = (seed * 1103515245 + 12345) % 2147483648;
        return seed % n;
    };
    const lines = ['; slow', 'S,100,999,0,Svc,300,V', 'S,1100,1999,1000,Two,300,W'];
    for (let c = 0; c < channels; ++c) lines.push(`C,${101 + c},N${c},1000`);
    for (let c = 0; c < channels; ++c) lines.push(`C,${1101 + c},N${c},1000,${101 + c}`);
    for (let p = 0; p < packs; ++p) {
        const set = new Set();
        while (set.size < size) set.add(101 + below(channels));
        lines.push(`P,P${p},${size * 1000 - 1500 - below(1000)},${[...set].join(',')}`);
    }
    const wanted = [];
    for (let c = 0; c < channels; ++c) wanted.push(101 + c);
    for (let c = 0; c < twins; ++c) wanted.push(1101 + c);
    return { text: `${lines.join('\r\n')}\r\n`, wanted };
}
