// The calculation runs here, so that the page never freezes while the core searches. This
// worker holds its own instance of the core with the same catalogue as the page; every run
// brings the page's selection with it. Served, it loads the core beside it; opened from a
// file, the page makes it from the file bundle, which holds the core's script ahead of this
// one, and hands it the WebAssembly's bytes first.
'use strict';
if (typeof createMorilo === 'undefined') importScripts('morilo.js', 'messages.js');

const STEP_INTERVAL_MS = 50;
const MESSAGES = MORILO_MESSAGES;
let core = null;
let session = null;
let receiveWasm = null;
const wasm = self.moriloWasmFromPage
    ? new Promise((resolve) => { receiveWasm = resolve; })
    : Promise.resolve(null);
const ready = wasm.then((bytes) => createMorilo(bytes ? { wasmBinary: bytes } : {})).then((module) => {
    core = module;
    core.cancelRequested = false;
    session = new core.Session();
});
let queue = Promise.resolve();

self.onmessage = (event) => {
    const message = event.data;
    if (message.type === MESSAGES.WASM) {
        receiveWasm(message.bytes);
        return;
    }
    // A cancel is seen by the run under way, when it pauses between two variants.
    if (message.type === MESSAGES.CANCEL) {
        if (core) core.cancelRequested = true;
        return;
    }
    queue = queue.then(() => ready).then(() => handle(message));
};

async function handle(message) {
    if (message.type === MESSAGES.OPEN) {
        const result = session.open(message.bytes, message.name, '');
        self.postMessage({ type: MESSAGES.OPENED, ok: result.ok, error: result.error });
    } else if (message.type === MESSAGES.RUN) {
        // Kept results are reported again only while the selection is the one they were
        // found for; the page says whether it is.
        if (!message.reuse || !session.hasResults()) {
            session.setSelection(message.wanted, message.allowed);
        }
        // The bar moves at most every few frames, however many variants there are.
        let posted = 0;
        core.onRunStep = (kind, value) => {
            const now = performance.now();
            if (kind === MESSAGES.STEPPED && now - posted < STEP_INTERVAL_MS) return;
            posted = now;
            self.postMessage({ type: kind, value });
        };
        core.cancelRequested = false;
        await core.ccall('morilo_calculate_async', null, ['number', 'string'],
            [session.address(), message.limit], { async: true });
        const result = core.Session.lastRun();
        self.postMessage({
            type: MESSAGES.DONE,
            lines: result.lines,
            completed: result.completed,
            error: result.error,
            plan: result.completed ? session.planLines(message.bill) : [],
        });
    } else if (message.type === MESSAGES.PLAN) {
        self.postMessage({ type: MESSAGES.PLANNED, lines: session.planLines(message.bill) });
    } else if (message.type === MESSAGES.CSV) {
        self.postMessage({
            type: MESSAGES.CSV_MADE,
            results: session.resultsCsv(message.limit),
            plan: session.planCsv(message.bill),
        });
    }
}
