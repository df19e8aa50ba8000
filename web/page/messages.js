// The names of the messages between the page and its calculating worker, loaded by both, so
// that neither side can post a message the other does not know.
'use strict';

const MORILO_MESSAGES = Object.freeze({
    // page to worker
    WASM: 'wasm', // the WebAssembly's bytes, to a worker made from the file bundle
    OPEN: 'open', // a catalogue's bytes and name
    RUN: 'run', // one press of 計算 with the selection
    CANCEL: 'cancel', // stops the run, or the plan's searches that follow it
    PLAN: 'plan', // the plan of the kept results, against a monthly bill
    CSV: 'csv', // the CSV files of the kept results and their plan
    // worker to page
    OPENED: 'opened',
    STARTED: 'start', // the bar's maximum (the kind names of the core's run steps)
    STEPPED: 'step',
    DONE: 'done', // the report's lines, and the plan's so far (searching: its searches follow)
    PLAN_STARTED: 'plan-start', // the number of the plan's searches
    PLAN_STEPPED: 'plan-step', // how many of them have ended
    PLAN_SO_FAR: 'plan-so-far', // the plan's lines with the channel costs found so far
    PLANNED: 'planned', // the plan's lines (searched: whole; else stopped before its end)
    CSV_MADE: 'csv-made', // the two CSV files' texts
});
