// The calculation runs here, so that the page never freezes while the core searches. This
// worker holds its own instance of the core with the same catalogue as the page; every run
// brings the page's selection with it.
'use strict';
importScripts('morilo.js');

const STEP_INTERVAL_MS = 50;
let session = null;
const ready = createMorilo().then((module) => {
    session = new module.Session();
});
let queue = Promise.resolve();

self.onmessage = (event) => {
    queue = queue.then(() => ready).then(() => handle(event.data));
};

function handle(message) {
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
        const result = session.calculate(message.limit, (kind, value) => {
            const now = performance.now();
            if (kind === 'step' && now - posted < STEP_INTERVAL_MS) return;
            posted = now;
            self.postMessage({ type: kind, value });
        });
        self.postMessage({
            type: 'done',
            lines: result.lines,
            completed: result.completed,
            error: result.error,
        });
    }
}
