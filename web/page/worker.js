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
    // A cancel is seen by the run under way, when it pauses between two variants, or by the
    // plan's searches, between two of them.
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
        core.onRunStep = throttledSteps({ start: MESSAGES.STARTED, step: MESSAGES.STEPPED }, message.id);
        core.cancelRequested = false;
        await core.ccall('morilo_calculate_async', null, ['number', 'string'],
            [session.address(), message.limit], { async: true });
        const result = core.Session.lastRun();
        // The report comes at once; the plan's searches follow, and the page stays usable.
        const searching = result.completed && !session.planSearched();
        self.postMessage({
            type: MESSAGES.DONE,
            id: message.id,
            lines: result.lines,
            completed: result.completed,
            error: result.error,
            plan: result.completed ? session.planLines(message.bill) : [],
            searching,
        });
        if (searching) await searchPlan(message);
    } else if (message.type === MESSAGES.PLAN) {
        self.postMessage({
            type: MESSAGES.PLANNED,
            id: message.id,
            lines: session.planLines(message.bill),
            searched: session.planSearched(),
        });
    } else if (message.type === MESSAGES.CSV) {
        self.postMessage({
            type: MESSAGES.CSV_MADE,
            results: session.resultsCsv(message.limit),
            plan: session.planCsv(message.bill),
        });
    }
}

// The steps of a run or of the plan as messages of the kinds given: the bar moves at most
// every few frames, however many steps there are.
function throttledSteps(kinds, id) {
    let posted = 0;
    return (kind, value) => {
        const now = performance.now();
        if (kind === 'step' && now - posted < STEP_INTERVAL_MS) return;
        posted = now;
        self.postMessage({ type: kinds[kind], id, value });
    };
}

// The plan's searches, one after the other; a cancel stops them between two, and the plan
// keeps the figures that need none.
async function searchPlan(message) {
    core.onRunStep = throttledSteps({ start: MESSAGES.PLAN_STARTED, step: MESSAGES.PLAN_STEPPED }, message.id);
    core.onPlanSoFar = (lines) => self.postMessage({ type: MESSAGES.PLAN_SO_FAR, id: message.id, lines });
    core.cancelRequested = false;
    await core.ccall('morilo_plan_async', null, ['number', 'string'],
        [session.address(), message.bill], { async: true });
    const plan = core.Session.lastPlan();
    self.postMessage({ type: MESSAGES.PLANNED, id: message.id, lines: plan.lines, searched: plan.searched });
}
