// The calculation runs here, so that the page never freezes while the core searches. This
// worker holds its own instance of the core with the same catalogue as the page; every run
// brings the page's selection with it.
'use strict';
importScripts('morilo.js');

const STEP_INTERVAL_MS = 50;
let core = null;
let session = null;
const ready = createMorilo().then((module) => {
    core = module;
    core.cancelRequested = false;
    session = new core.Session();
});
let queue = Promise.resolve();

self.onmessage = (event) => {
    // A cancel is seen by the run under way, when it pauses between two variants.
    if (event.data.type === 'cancel') {
        if (core) core.cancelRequested = true;
        return;
    }
    queue = queue.then(() => ready).then(() => handle(event.data));
};

async function handle(message) {
    if (message.type === 'open') {
        const result = session.open(message.bytes, message.name, '');
        self.postMessage({ type: 'opened', ok: result.ok, error: result.error });
    } else if (message.type === 'run') {
        // Kept results are reported again only while the selection is the one they were
        // found for; the page says whether it is.
        if (!message.reuse || !session.hasResults()) {
            session.setSelection(message.wanted, message.allowed);
        }
        // The bar moves at most every few frames, however many variants there are.
        let posted = 0;
        core.onRunStep = (kind, value) => {
            const now = performance.now();
            if (kind === 'step' && now - posted < STEP_INTERVAL_MS) return;
            posted = now;
            self.postMessage({ type: kind, value });
        };
        core.cancelRequested = false;
        await core.ccall('morilo_calculate_async', null, ['number', 'string'],
            [session.address(), message.limit], { async: true });
        const result = core.Session.lastRun();
        self.postMessage({
            type: 'done',
            lines: result.lines,
            completed: result.completed,
            error: result.error,
        });
    }
}
