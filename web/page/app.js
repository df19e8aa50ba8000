// The page: the window's jobs over the core compiled to WebAssembly. The lists, ticks, counts
// and pack texts come from an instance of the core in the page; each calculation runs in a
// worker with its own instance, so that the page keeps painting and can cancel it. Opened from
// a file, the page takes the WebAssembly and the worker's source from the file bundle, which
// a browser lets it load there, where it may fetch nothing. Every text
// from the catalogue is put into the page as plain text (textContent, value, title), never as
// markup.
'use strict';

(() => {
    const $ = (id) => document.getElementById(id);
    const ui = {
        calc: $('calc-button'),
        limit: $('limit'),
        reset: $('reset-button'),
        counts: $('counts'),
        openCatalogue: $('open-catalogue'),
        openSample: $('open-sample'),
        openSelection: $('open-selection'),
        saveSelection: $('save-selection'),
        makeLink: $('make-link'),
        catalogueFile: $('catalogue-file'),
        selectionFile: $('selection-file'),
        linkOut: $('link-out'),
        linkAnchor: $('link-anchor'),
        errorBox: $('error-box'),
        errorText: $('error-text'),
        errorClose: $('error-close'),
        topPanel: $('top-panel'),
        body: $('body'),
        services: $('service-list').tBodies[0],
        channels: $('channel-list').tBodies[0],
        channelHeads: $('channel-list').tHead,
        filter: $('filter'),
        checkedOnly: $('checked-only'),
        resultView: $('result-view'),
        packMemo: $('pack-memo'),
        currentBill: $('current-bill'),
        saveCsv: $('save-csv'),
        planView: $('plan-view'),
        planStatus: $('plan-status'),
        planCount: $('plan-count'),
        planCancel: $('plan-cancel'),
        progress: $('progress-dialog'),
        progressBar: $('progress-bar'),
        cancel: $('cancel-button'),
        dropZone: $('drop-zone'),
        notice: $('notice'),
        copyReport: $('copy-report'),
        copyDone: $('copy-done'),
        printReport: $('print-report'),
        linkPrompt: $('link-prompt'),
        linkMessage: $('link-message'),
        linkKeep: $('link-keep'),
        linkRestore: $('link-restore'),
    };

    // The progress indicator waits this long, so that a quick calculation does not flash it.
    const PROGRESS_DELAY_MS = 1000;
    const LIMIT_MIN = 1;
    const LIMIT_MAX = 100;
    const SELECTION_KEY_PREFIX = 'morilo.selection:';
    const BILL_KEY = 'morilo.currentBill';
    const MESSAGES = MORILO_MESSAGES;
    const FROM_FILE = location.protocol === 'file:';

    const state = {
        core: null,
        session: null,
        catalogue: null, // { bytes, name, builtIn } of the open catalogue
        storageKey: '',
        sortColumn: 0,
        channelRows: [], // { key, tr, box, text } in list order
        currentChannel: null, // the row that has the list's focus
        currentService: null,
        // Whether the worker's kept results belong to the current selection: any change of a
        // tick, a service or the focused row drops them, as in the window.
        keptResults: false,
        worker: null,
        run: null, // the calculation under way
        runCount: 0, // each run's id: what the worker answers for a run or its plan carries it
        plan: null, // the plan's searches under way in the worker, after the run of plan.id
        shownPlan: 0, // the id of the run whose plan the page shows (0: none)
        linkPreview: null, // { own }: a link's ticks are shown, the user's own kept aside
    };

    // The service list's order: the user's locale, upper and lower case apart, as the window.
    const collator = new Intl.Collator(undefined, { sensitivity: 'variant' });

    // ---- small helpers ----

    function cell(tr, text, className) {
        const td = document.createElement('td');
        td.textContent = text;
        if (className) td.className = className;
        tr.appendChild(td);
        return td;
    }

    // The first cell: the check box and its text in one label, so that a tap on the text
    // ticks too; the box is named after its whole row (name), as a screen reader announces it.
    function checkCell(tr, text, checked, name) {
        const td = document.createElement('td');
        const label = document.createElement('label');
        const box = document.createElement('input');
        box.type = 'checkbox';
        box.tabIndex = -1;
        box.checked = checked;
        box.setAttribute('aria-label', name);
        label.append(box, text);
        td.appendChild(label);
        tr.appendChild(td);
        return box;
    }

    // Half- and full-width letters and digits match each other, as do upper and lower case.
    function folded(text) {
        return text.normalize('NFKC').toLowerCase();
    }

    // An error placed as morilo-cli --check places it: "file(12): message".
    function placedError(fileName, result) {
        const line = result.line > 0 ? `(${result.line})` : '';
        return `${fileName}${line}: ${result.error}`;
    }

    function showError(message) {
        ui.errorText.textContent = message;
        ui.errorBox.hidden = false;
    }

    function hideError() {
        ui.errorBox.hidden = true;
        ui.errorText.textContent = '';
    }

    // The log and report, scrolled to its end as the window's memo is: the cheapest result
    // stands last.
    function setLog(lines) {
        ui.resultView.value = lines.join('\n');
        ui.resultView.scrollTop = ui.resultView.scrollHeight;
        ui.printReport.textContent = ui.resultView.value;
    }

    // The plan of the last run, as the window's プラン tab shows it; the reader keeps their
    // place while more lines arrive.
    function setPlan(lines) {
        const scrolled = ui.planView.scrollTop;
        ui.planView.value = (lines || []).join('\n');
        ui.planView.scrollTop = scrolled;
    }

    // Today's bill as the core reads it (empty: none), kept for the next visit.
    function billText() {
        return ui.currentBill.value.trim();
    }

    function keepBill() {
        try {
            localStorage.setItem(BILL_KEY, billText());
        } catch (error) {
            // Storage may be full or switched off; the page works without it.
        }
    }

    // A new bill needs no search: the plan of the kept results is written again (after the
    // plan's searches, when they still run).
    function billChanged() {
        keepBill();
        if (state.run) return;
        if (state.worker) {
            if (state.keptResults) {
                state.worker.postMessage({ type: MESSAGES.PLAN, id: state.shownPlan, bill: billText() });
            }
        } else if (state.session && state.session.hasResults()) {
            setPlan(state.session.planLines(billText()));
        }
    }

    // "CSV で保存": the reported results and the plan as two files, each with the byte-order
    // mark that a spreadsheet program on Japanese Windows needs to read it as UTF-8.
    function saveCsv() {
        if (state.run) return;
        const limit = String(limitValue());
        if (state.worker) {
            if (state.keptResults) state.worker.postMessage({ type: MESSAGES.CSV, limit, bill: billText() });
        } else if (state.session && state.session.hasResults()) {
            downloadCsv(state.session.resultsCsv(limit), state.session.planCsv(billText()));
        }
    }

    function downloadCsv(results, plan) {
        for (const [name, csv] of [['morilo-results.csv', results], ['morilo-plan.csv', plan]]) {
            if (!csv) continue;
            const url = URL.createObjectURL(new Blob(['\uFEFF', csv], { type: 'text/csv' }));
            const anchor = document.createElement('a');
            anchor.href = url;
            anchor.download = name;
            anchor.click();
            setTimeout(() => URL.revokeObjectURL(url), 1000);
        }
    }

    // A phone's width, where the lists and the report stand one above the other.
    const narrow = window.matchMedia('(max-width: 720px)');

    // The report for the clipboard, as the log shows it.
    async function copyReport() {
        const report = ui.resultView.value;
        let copied = false;
        if (navigator.clipboard && window.isSecureContext) {
            copied = await navigator.clipboard.writeText(report).then(() => true, () => false);
        }
        if (!copied) {
            ui.resultView.select();
            copied = document.execCommand('copy');
        }
        ui.copyDone.textContent = copied ? 'コピーしました' : 'コピーできません';
        setTimeout(() => { ui.copyDone.textContent = ''; }, 3000);
    }

    function hexBytes(hex) {
        const bytes = new Uint8Array(hex.length / 2);
        for (let i = 0; i < bytes.length; ++i) {
            bytes[i] = parseInt(hex.substr(i * 2, 2), 16);
        }
        return bytes;
    }

    function readFileBytes(file) {
        return file.arrayBuffer().then((buffer) => new Uint8Array(buffer));
    }

    // The number of results as the spin field holds it: within 1 to 100.
    function limitValue() {
        let value = Number.parseInt(ui.limit.value, 10);
        if (Number.isNaN(value)) value = LIMIT_MIN;
        value = Math.min(LIMIT_MAX, Math.max(LIMIT_MIN, value));
        ui.limit.value = String(value);
        return value;
    }

    // ---- the catalogue kept across visits (IndexedDB: bytes do not fit local storage well) ----

    const store = {
        open() {
            return new Promise((resolve, reject) => {
                const request = indexedDB.open('morilo', 1);
                request.onupgradeneeded = () => request.result.createObjectStore('catalogue');
                request.onsuccess = () => resolve(request.result);
                request.onerror = () => reject(request.error);
            });
        },
        async run(mode, action) {
            const db = await store.open();
            try {
                return await new Promise((resolve, reject) => {
                    const request = action(db.transaction('catalogue', mode).objectStore('catalogue'));
                    request.onsuccess = () => resolve(request.result);
                    request.onerror = () => reject(request.error);
                });
            } finally {
                db.close();
            }
        },
        load() {
            return store.run('readonly', (s) => s.get('last')).catch(() => undefined);
        },
        save(catalogue) {
            const record = { name: catalogue.name, bytes: catalogue.bytes };
            return store.run('readwrite', (s) => s.put(record, 'last')).catch(() => undefined);
        },
        forget() {
            return store.run('readwrite', (s) => s.delete('last')).catch(() => undefined);
        },
    };

    // A catalogue is known by its size and header line: the key of its kept selection, and
    // what a link carries.
    function catalogueKey() {
        return `${state.catalogue.bytes.length}:${state.session.headerLine()}`;
    }

    function keepSelection() {
        // While a link's ticks are shown, the user's own stay kept until the user chooses.
        if (!state.storageKey || state.linkPreview) return;
        try {
            localStorage.setItem(state.storageKey, state.session.selectionText());
        } catch (error) {
            // Storage may be full or switched off; the page works without it.
        }
    }

    function keptSelection(key) {
        try {
            return localStorage.getItem(key);
        } catch (error) {
            return null;
        }
    }

    // ---- the lists ----

    function renderServices() {
        const rows = state.session.serviceRows();
        rows.sort((a, b) => collator.compare(a.name, b.name));
        const body = document.createDocumentFragment();
        for (const row of rows) {
            const tr = document.createElement('tr');
            tr.dataset.key = String(row.key);
            tr.tabIndex = -1;
            tr.setAttribute('aria-selected', 'false');
            checkCell(tr, row.name, row.checked, row.name);
            cell(tr, row.fee, 'num');
            cell(tr, row.count, 'num count');
            body.appendChild(tr);
        }
        ui.services.replaceChildren(body);
        state.currentService = null;
        rovingStop(ui.services, ui.services.rows[0] || null);
    }

    function renderChannels() {
        const rows = state.session.channelRows(state.sortColumn);
        const body = document.createDocumentFragment();
        const focusedKey = state.currentChannel ? state.currentChannel.dataset.key : null;
        state.channelRows = [];
        let focused = null;
        for (const row of rows) {
            const tr = document.createElement('tr');
            tr.dataset.key = String(row.key);
            tr.dataset.number = String(row.catalogueNumber);
            tr.tabIndex = -1;
            tr.setAttribute('aria-selected', 'false');
            const box = checkCell(tr, row.number, row.checked,
                `${row.number} ${row.service} ${row.name}`);
            cell(tr, row.service);
            cell(tr, row.genre);
            cell(tr, row.name, 'name');
            cell(tr, row.price, 'num');
            body.appendChild(tr);
            state.channelRows.push({
                key: row.key,
                tr,
                box,
                text: [row.number, row.service, row.genre, row.name].map(folded),
            });
            if (String(row.key) === focusedKey) focused = tr;
        }
        ui.channels.replaceChildren(body);
        for (const th of ui.channelHeads.rows[0].cells) {
            const column = Number(th.firstElementChild.dataset.column);
            th.setAttribute('aria-sort', column === state.sortColumn ? 'ascending' : 'none');
        }
        applyFilter();
        state.currentChannel = focused;
        if (focused) focused.setAttribute('aria-selected', 'true');
        rovingStop(ui.channels, focused || firstVisible(ui.channels));
    }

    // Hides the rows that do not contain the filter's text in their number, service, genre or
    // name, and with "チェックのみ" the unticked ones. Ticks, counts and the search stay as they are.
    function applyFilter() {
        const query = folded(ui.filter.value.trim());
        const checkedOnly = ui.checkedOnly.checked;
        for (const row of state.channelRows) {
            const shown = (!checkedOnly || row.box.checked) &&
                (query === '' || row.text.some((text) => text.includes(query)));
            row.tr.hidden = !shown;
        }
        if (state.currentChannel && state.currentChannel.hidden) {
            rovingStop(ui.channels, firstVisible(ui.channels));
        }
    }

    function firstVisible(body) {
        for (const tr of body.rows) {
            if (!tr.hidden) return tr;
        }
        return null;
    }

    // One tab stop per list: the row that has the list's focus, else its first visible row.
    function rovingStop(body, tr) {
        for (const row of body.querySelectorAll('tr[tabindex="0"]')) row.tabIndex = -1;
        if (tr) tr.tabIndex = 0;
    }

    function refreshCounts() {
        const session = state.session;
        ui.counts.textContent = session.countsText();
        ui.calc.disabled = !session.canCalculate();
        const counts = new Map(session.serviceRows().map((row) => [String(row.key), row.count]));
        for (const tr of ui.services.rows) {
            tr.querySelector('.count').textContent = counts.get(tr.dataset.key) || '';
        }
        state.keptResults = false;
    }

    function renderAll() {
        renderServices();
        renderChannels();
        refreshCounts();
        ui.packMemo.value = '';
    }

    // Marks the row that has its list's focus (one per list) and gives it the list's tab stop.
    function markCurrent(body, field, tr, focus) {
        if (state[field]) state[field].setAttribute('aria-selected', 'false');
        state[field] = tr;
        tr.setAttribute('aria-selected', 'true');
        rovingStop(body, tr);
        if (focus) tr.focus();
        // Moving to another row drops the kept results, as the window's count refresh does.
        state.keptResults = false;
    }

    function selectChannel(tr, focus) {
        markCurrent(ui.channels, 'currentChannel', tr, focus);
        ui.packMemo.value = state.session.packInfo(Number(tr.dataset.key));
    }

    function selectService(tr, focus) {
        markCurrent(ui.services, 'currentService', tr, focus);
    }

    function channelTicked(tr, checked) {
        state.session.setChannelWanted(Number(tr.dataset.key), checked);
        refreshCounts();
        keepSelection();
        if (ui.checkedOnly.checked) applyFilter();
    }

    function serviceTicked(tr, checked) {
        state.session.setServiceWanted(Number(tr.dataset.key), checked);
        renderChannels();
        refreshCounts();
    }

    function resetTicks() {
        state.session.reset();
        for (const row of state.channelRows) row.box.checked = false;
        refreshCounts();
        keepSelection();
        if (ui.checkedOnly.checked) applyFilter();
    }

    function setSortColumn(column) {
        if (column === state.sortColumn) return; // never reversed
        state.sortColumn = column;
        renderChannels();
    }

    // Digits typed in the channel list jump to the first row whose ch number starts with them;
    // a pause starts a new number.
    const typeAhead = { text: '', at: 0 };
    const TYPE_AHEAD_PAUSE_MS = 1000;

    function typedDigit(rows, digit) {
        const now = performance.now();
        typeAhead.text = now - typeAhead.at > TYPE_AHEAD_PAUSE_MS ? digit : typeAhead.text + digit;
        typeAhead.at = now;
        return rows.findIndex((tr) => tr.cells[0].textContent.startsWith(typeAhead.text));
    }

    // Up, Down, Home, End, PageUp and PageDown move between the visible rows; Space ticks.
    function listKey(event, body, select) {
        const rows = Array.from(body.rows).filter((tr) => !tr.hidden);
        if (rows.length === 0) return;
        const current = rows.indexOf(document.activeElement);
        let next = -1;
        if (body === ui.channels && /^[0-9]$/.test(event.key) && !event.ctrlKey && !event.altKey) {
            next = typedDigit(rows, event.key);
            if (next >= 0) {
                select(rows[next], true);
                rows[next].scrollIntoView({ block: 'nearest' });
            }
            return;
        }
        switch (event.key) {
        case 'ArrowDown': next = Math.min(rows.length - 1, current + 1); break;
        case 'ArrowUp': next = Math.max(0, current - 1); break;
        case 'Home': next = 0; break;
        case 'End': next = rows.length - 1; break;
        case 'PageDown': next = Math.min(rows.length - 1, current + 10); break;
        case 'PageUp': next = Math.max(0, current - 10); break;
        case ' ':
            if (current >= 0) {
                event.preventDefault();
                rows[current].querySelector('input').click();
            }
            return;
        default:
            return;
        }
        event.preventDefault();
        select(rows[next], true);
        rows[next].scrollIntoView({ block: 'nearest' });
    }

    // ---- opening catalogues and selections ----

    // Opens a catalogue from its bytes and applies the selection kept for it. A catalogue that
    // fails to load leaves the open one as it was.
    function openCatalogue(catalogue) {
        const session = state.session;
        dropPlan();
        const result = session.open(catalogue.bytes, catalogue.name, '');
        setLog(result.log);
        setPlan([]);
        ui.saveCsv.disabled = true;
        if (!result.ok) {
            showError(placedError(catalogue.name, result));
            return false;
        }
        hideError();
        state.catalogue = catalogue;
        state.storageKey = SELECTION_KEY_PREFIX + catalogueKey();
        endLinkPreview();
        const kept = keptSelection(state.storageKey);
        if (kept) session.applySelectionText(kept);
        renderAll();
        tellWorker();
        if (catalogue.builtIn) store.forget();
        else store.save(catalogue);
        return true;
    }

    // Larger files are refused unread, as the programs refuse them.
    const FILE_SIZE_LIMIT = 256 * 1024 * 1024;

    function tooLarge(file) {
        if (file.size <= FILE_SIZE_LIMIT) return false;
        showError(`ファイル "${file.name}" は開けません。ファイルが大きすぎます (256 MiB まで)`);
        return true;
    }

    async function openCatalogueFile(file) {
        if (tooLarge(file)) return;
        const bytes = await readFileBytes(file);
        openCatalogue({ bytes, name: file.name, builtIn: false });
    }

    function sampleCatalogue() {
        return { bytes: hexBytes(MORILO_SAMPLE.hex), name: MORILO_SAMPLE.name, builtIn: true };
    }

    async function openSelectionFile(file) {
        if (tooLarge(file)) return;
        const bytes = await readFileBytes(file);
        const result = state.session.applySelectionText(bytes);
        if (!result.ok) {
            showError(placedError(file.name, result));
            return;
        }
        hideError();
        renderAll();
        keepSelection();
    }

    // sel.txt exactly as the window writes it: one catalogue number per line, CR LF.
    function saveSelectionFile() {
        const blob = new Blob([state.session.selectionText()], { type: 'text/plain' });
        const anchor = document.createElement('a');
        anchor.href = URL.createObjectURL(blob);
        anchor.download = 'sel.txt';
        document.body.appendChild(anchor);
        anchor.click();
        anchor.remove();
        setTimeout(() => URL.revokeObjectURL(anchor.href), 10000);
    }

    // ---- links: #want=101,204,1205&limit=2&cat=SIZE:HEADER ----

    // What a link asks: the numbers as digits (full-width ones too), the limit, and the key of
    // the catalogue it was made for. URLSearchParams decodes the escapes as UTF-8.
    function linkRequest() {
        const params = new URLSearchParams(location.hash.replace(/^#/, ''));
        const want = params.get('want');
        if (want === null) return null;
        return {
            wanted: want.split(',').map((number) => number.normalize('NFKC').trim()),
            limit: params.get('limit'),
            catalogue: params.get('cat'),
        };
    }

    function applyLimit(text) {
        if (text !== null && text !== undefined && text !== '') {
            ui.limit.value = text;
            limitValue();
        }
    }

    function makeLink() {
        const numbers = state.session.wantedNumbers();
        const hash = `#want=${numbers.join(',')}&limit=${limitValue()}`
            + `&cat=${encodeURIComponent(catalogueKey())}`;
        history.replaceState(null, '', hash);
        ui.linkAnchor.href = location.href;
        ui.linkAnchor.textContent = location.href;
        ui.linkOut.hidden = false;
        if (navigator.clipboard && window.isSecureContext) {
            navigator.clipboard.writeText(location.href).catch(() => {});
        }
    }

    // A catalogue key as the user knows the catalogue: its header line and size.
    function describeCatalogue(key) {
        const colon = key.indexOf(':');
        return colon < 0 ? key : `「${key.slice(colon + 1)}」 ${key.slice(0, colon)} バイト`;
    }

    function showLinkPrompt(notes, asking) {
        ui.linkMessage.textContent = notes.join('\n');
        ui.linkKeep.hidden = !asking;
        ui.linkRestore.hidden = !asking;
        ui.linkPrompt.hidden = notes.length === 0;
    }

    function endLinkPreview() {
        state.linkPreview = null;
        ui.linkPrompt.hidden = true;
    }

    // The link's ticks are shown and calculated; the user's own kept ones are replaced only
    // when the user says so. Numbers the catalogue lacks and a link made for another
    // catalogue are named.
    function followLink() {
        const link = linkRequest();
        if (!link) return;
        const own = state.linkPreview ? state.linkPreview.own : keptSelection(state.storageKey);
        const result = state.session.applyLinkNumbers(link.wanted);
        if (!result.ok) {
            showError(result.error);
            return;
        }
        hideError();
        applyLimit(link.limit);
        renderAll();
        const notes = [];
        if (link.catalogue !== null && link.catalogue !== catalogueKey()) {
            notes.push(`このリンクは別のカタログ ${describeCatalogue(link.catalogue)} のものです。`
                + `開いているのは ${describeCatalogue(catalogueKey())} です。`);
        }
        const found = new Set(state.session.wantedNumbers());
        const missing = link.wanted.filter((number) => number !== ''
            && !found.has(Number.parseInt(number, 10)));
        if (missing.length > 0) {
            notes.push(`このカタログにないチャンネル: ${missing.join(', ')}`);
        }
        const asking = !!own && own !== state.session.selectionText();
        if (asking) {
            state.linkPreview = { own };
            notes.push('リンクのチェックを表示しています。あなたのチェックは保存されたままです。');
        } else {
            state.linkPreview = null;
            keepSelection();
        }
        showLinkPrompt(notes, asking);
        calculate();
    }

    // The link's ticks become the user's own.
    function keepLinkTicks() {
        endLinkPreview();
        keepSelection();
    }

    // The user's own ticks come back; the address forgets the link.
    function restoreOwnTicks() {
        const own = state.linkPreview.own;
        endLinkPreview();
        state.session.applySelectionText(own);
        renderAll();
        history.replaceState(null, '', location.pathname + location.search);
    }

    // ---- the calculation ----

    function tellWorker() {
        if (state.worker && state.catalogue) {
            state.worker.postMessage({
                type: MESSAGES.OPEN,
                bytes: state.catalogue.bytes,
                name: state.catalogue.name,
            });
        }
    }

    // Served, the worker loads its scripts beside the page; opened from a file, it is made
    // from the bundle's source at a blob: address and handed the WebAssembly's bytes.
    function newWorker() {
        if (!FROM_FILE) return new Worker('worker.js');
        const source = new Blob([`self.moriloWasmFromPage = true;\n${MORILO_FILE_BUNDLE.worker}`],
            { type: 'text/javascript' });
        const url = URL.createObjectURL(source);
        try {
            const worker = new Worker(url);
            worker.postMessage({ type: MESSAGES.WASM, bytes: fileBundleWasm() });
            return worker;
        } finally {
            URL.revokeObjectURL(url);
        }
    }

    function startWorker() {
        try {
            state.worker = newWorker();
        } catch (error) {
            // A browser that refuses every worker: the page's own core searches, pausing
            // between variants; one long variant holds the page until it ends, which the
            // user is told before any run.
            state.worker = null;
            ui.notice.textContent = 'このブラウザーでは計算を別スレッドで動かせません。長い計算の間、ページが止まることがあります。';
            ui.notice.hidden = false;
            return;
        }
        state.worker.onmessage = (event) => runMessage(event.data);
        state.worker.onerror = (event) => {
            event.preventDefault();
            const run = state.run;
            state.worker = null;
            if (state.plan) endPlan('stopped');
            if (run) finishRun({ lines: [], completed: false, error: event.message || 'worker error' });
        };
        tellWorker();
    }

    // What a run tells: from the worker, or from the page's own core when there is none.
    function runMessage(message) {
        const run = state.run;
        switch (message.type) {
        case MESSAGES.STARTED:
            if (!run || message.id !== run.id) break;
            ui.progressBar.max = Math.max(1, message.value);
            ui.progressBar.value = 0;
            run.lastStep = performance.now();
            break;
        case MESSAGES.STEPPED:
            if (!run || message.id !== run.id) break;
            ui.progressBar.value = message.value;
            noteStep(run);
            break;
        case MESSAGES.DONE:
            if (run && message.id === run.id) finishRun(message);
            break;
        case MESSAGES.PLAN_STARTED:
        case MESSAGES.PLAN_STEPPED:
            if (state.plan && message.id === state.plan.id) planStepped(message);
            break;
        case MESSAGES.PLAN_SO_FAR:
            if (state.plan && message.id === state.plan.id) {
                state.plan.lines = message.lines;
                setPlan(message.lines);
            }
            break;
        case MESSAGES.PLANNED:
            if (run || message.id !== state.shownPlan) break;
            setPlan(message.lines);
            if (state.plan && message.id === state.plan.id) endPlan(message.searched ? 'done' : 'stopped');
            break;
        case MESSAGES.CSV_MADE:
            if (!run) downloadCsv(message.results, message.plan);
            break;
        default:
            break;
        }
    }

    function setRunning(running) {
        ui.topPanel.inert = running;
        ui.body.inert = running;
        document.body.dataset.state = running ? 'running' : 'ready';
    }

    function showProgress() {
        ui.progress.showModal();
        ui.cancel.focus();
    }

    function hideProgress() {
        if (ui.progress.open) ui.progress.close();
    }

    function calculate() {
        if (state.run || ui.calc.disabled) return;
        const limit = String(limitValue());
        const reuse = state.keptResults;
        dropPlan();
        state.run = {
            id: ++state.runCount,
            started: performance.now(),
            focus: document.activeElement,
            timer: setTimeout(showProgress, PROGRESS_DELAY_MS),
        };
        ui.progressBar.value = 0;
        ui.linkOut.hidden = true;
        setLog(reuse ? [] : ['Calculating...']);
        setPlan([]);
        setRunning(true);
        if (state.worker) {
            state.worker.postMessage({
                type: MESSAGES.RUN,
                id: state.run.id,
                wanted: state.session.wantedChannelKeys(),
                allowed: state.session.allowedServiceKeys(),
                reuse,
                limit,
                bill: billText(),
            });
        } else {
            calculateInPage(limit);
        }
    }

    // Without a worker the page's own core searches and pauses between variants, so that the
    // page paints, the bar moves and Cancel is seen. The plan's searches belong to the run
    // here (they read the page's own selection, which must not change under them): the bar
    // starts again for them, and Cancel stops them too.
    async function calculateInPage(limit) {
        const core = state.core;
        const id = state.run.id;
        core.onRunStep = (kind, value) => runMessage({ type: kind, id, value });
        core.onPlanSoFar = setPlan;
        core.cancelRequested = false;
        // "Calculating..." paints first.
        await new Promise((resolve) => setTimeout(resolve, 20));
        try {
            await core.ccall('morilo_calculate_async', null, ['number', 'string'],
                [state.session.address(), limit], { async: true });
            const result = core.Session.lastRun();
            let plan = [];
            if (result.completed) {
                await core.ccall('morilo_plan_async', null, ['number', 'string'],
                    [state.session.address(), billText()], { async: true });
                plan = core.Session.lastPlan().lines;
            }
            runMessage({ type: MESSAGES.DONE, id, ...result, plan, searching: false });
        } catch (error) {
            runMessage({ type: MESSAGES.DONE, id, lines: [], completed: false, error: String(error) });
        }
    }

    function endRun() {
        const run = state.run;
        clearTimeout(run.timer);
        clearTimeout(run.cancelTimer);
        hideProgress();
        state.run = null;
        setRunning(false);
        const focus = run.focus && document.contains(run.focus) ? run.focus : ui.calc;
        focus.focus();
        document.body.dataset.runMs = String(Math.round(performance.now() - run.started));
    }

    function finishRun(result) {
        endRun();
        setLog(result.lines);
        setPlan(result.plan);
        state.shownPlan = result.completed ? result.id : 0;
        if (result.searching) beginPlan(result);
        ui.saveCsv.disabled = !result.completed;
        // On a phone the report stands below the lists: shown at once.
        if (narrow.matches) ui.resultView.scrollIntoView({ block: 'start' });
        state.keptResults = result.completed && !!state.worker;
        if (result.error) showError(result.error);
    }

    // Cancel is seen by the run before its next variant: it writes "Abort." and reports what
    // it found, as the window does. A variant that goes on longer than the grace is stopped
    // with the worker, whose results are then lost; a fresh worker takes over. The grace is
    // CANCEL_GRACE_MS, or twice the longest variant so far up to CANCEL_GRACE_MAX_MS: on a
    // loaded machine every variant is slower, and the next boundary is still near.
    const CANCEL_GRACE_MS = 100;
    const CANCEL_GRACE_MAX_MS = 1000;

    function noteStep(run) {
        const now = performance.now();
        if (run.lastStep !== undefined) {
            run.longestStep = Math.max(run.longestStep || 0, now - run.lastStep);
        }
        run.lastStep = now;
    }

    function cancelGrace(run) {
        return Math.min(CANCEL_GRACE_MAX_MS, Math.max(CANCEL_GRACE_MS, 2 * (run.longestStep || 0)));
    }

    function cancelRun() {
        const run = state.run;
        if (!run || run.cancelTimer) return;
        clearTimeout(run.timer);
        hideProgress();
        if (!state.worker) {
            state.core.cancelRequested = true;
            run.cancelTimer = -1;
            return;
        }
        state.worker.postMessage({ type: MESSAGES.CANCEL });
        run.cancelTimer = setTimeout(stopWorker, cancelGrace(run));
    }

    function stopWorker() {
        const run = state.run;
        if (!run) return;
        state.worker.terminate();
        const elapsed = Math.round(performance.now() - run.started);
        endRun();
        setLog(['Calculating...', 'Abort.', `Elapsed time: ${elapsed}ms.`]);
        state.keptResults = false;
        startWorker();
    }

    // ---- the plan's searches, after the report ----

    // While the worker searches the plan, the page is the user's: the report stands, and the
    // plan bar tells how far the searches are, with a Cancel of its own (Escape too).
    function beginPlan(result) {
        state.plan = { id: result.id, lines: result.plan };
        ui.planStatus.textContent = '費用を計算中…';
        ui.planCancel.hidden = false;
        document.body.dataset.plan = 'searching';
    }

    function planStepped(message) {
        const plan = state.plan;
        if (message.type === MESSAGES.PLAN_STARTED) {
            plan.total = message.value;
            plan.lastStep = performance.now();
            message.value = 0;
        } else {
            noteStep(plan);
        }
        const count = (n) => n.toLocaleString('ja-JP');
        ui.planCount.textContent = `${count(message.value)} / ${count(plan.total || 0)}`;
    }

    // outcome: 'done', 'stopped' (by the user) or 'none' (dropped with its run's report).
    function endPlan(outcome) {
        if (state.plan) clearTimeout(state.plan.cancelTimer);
        state.plan = null;
        // The focus on the Cancel that goes goes to 計算, as after a run.
        const focused = document.activeElement === ui.planCancel;
        ui.planCancel.hidden = true;
        if (focused) ui.calc.focus();
        ui.planStatus.textContent = outcome === 'stopped' ? 'プランの計算を中止しました' : '';
        ui.planCount.textContent = '';
        document.body.dataset.plan = outcome;
    }

    // The searches are told to stop between two of them; one that goes on longer than the
    // grace is stopped with the worker (which loses the kept results, so that saving them as
    // CSV waits for the next run), as a run's variant is.
    function cancelPlan() {
        const plan = state.plan;
        if (!plan || plan.cancelTimer) return;
        state.worker.postMessage({ type: MESSAGES.CANCEL });
        plan.cancelTimer = setTimeout(stopPlanWorker, cancelGrace(plan));
    }

    function stopPlanWorker() {
        if (!state.plan) return;
        state.worker.terminate();
        // What was found, without the line that says the rest is being computed, as the
        // worker writes a stopped plan.
        setPlan(state.plan.lines.slice(0, -1));
        endPlan('stopped');
        state.keptResults = false;
        ui.saveCsv.disabled = true;
        startWorker();
    }

    // A new run or another catalogue: the searches of the last plan are of no more use.
    function dropPlan() {
        if (!state.plan) return;
        state.worker.postMessage({ type: MESSAGES.CANCEL });
        endPlan('none');
    }

    // ---- events ----

    function connect() {
        ui.calc.addEventListener('click', calculate);
        ui.reset.addEventListener('click', resetTicks);
        ui.cancel.addEventListener('click', cancelRun);
        ui.planCancel.addEventListener('click', cancelPlan);
        // Escape on the dialog cancels the run; the dialog closes when the run has stopped.
        ui.progress.addEventListener('cancel', (event) => {
            event.preventDefault();
            cancelRun();
        });
        ui.copyReport.addEventListener('click', copyReport);
        ui.errorClose.addEventListener('click', hideError);
        ui.limit.addEventListener('change', limitValue);
        ui.currentBill.addEventListener('change', billChanged);
        ui.saveCsv.addEventListener('click', saveCsv);

        ui.channels.addEventListener('change', (event) => {
            const tr = event.target.closest('tr');
            if (tr) channelTicked(tr, event.target.checked);
        });
        ui.services.addEventListener('change', (event) => {
            const tr = event.target.closest('tr');
            if (tr) serviceTicked(tr, event.target.checked);
        });
        ui.channels.addEventListener('click', (event) => {
            const tr = event.target.closest('tr');
            if (!tr) return;
            selectChannel(tr, event.target.tagName !== 'INPUT');
            // On a phone the memo stands right below the list: brought into sight once the
            // tap is over (scrolling while it lasts would move the row from under the finger).
            if (narrow.matches) ui.packMemo.scrollIntoView({ block: 'nearest' });
        });
        ui.services.addEventListener('click', (event) => {
            const tr = event.target.closest('tr');
            if (tr) selectService(tr, event.target.tagName !== 'INPUT');
        });
        ui.channels.addEventListener('focusin', (event) => {
            const tr = event.target.closest('tr');
            if (tr && tr !== state.currentChannel) selectChannel(tr, false);
        });
        ui.channels.addEventListener('keydown', (event) => listKey(event, ui.channels, selectChannel));
        ui.services.addEventListener('keydown', (event) => listKey(event, ui.services, selectService));
        // The pack text as the row's tooltip, made when the pointer first rests on it.
        ui.channels.addEventListener('mouseover', (event) => {
            const tr = event.target.closest('tr');
            if (tr && !tr.title) tr.title = state.session.packInfo(Number(tr.dataset.key));
        });
        ui.channelHeads.addEventListener('click', (event) => {
            const button = event.target.closest('button');
            if (button) setSortColumn(Number(button.dataset.column));
        });

        ui.filter.addEventListener('input', applyFilter);
        ui.checkedOnly.addEventListener('change', applyFilter);

        ui.openCatalogue.addEventListener('click', () => ui.catalogueFile.click());
        ui.catalogueFile.addEventListener('change', () => {
            const file = ui.catalogueFile.files[0];
            ui.catalogueFile.value = '';
            if (file) openCatalogueFile(file);
        });
        ui.openSample.addEventListener('click', () => openCatalogue(sampleCatalogue()));
        ui.openSelection.addEventListener('click', () => ui.selectionFile.click());
        ui.selectionFile.addEventListener('change', () => {
            const file = ui.selectionFile.files[0];
            ui.selectionFile.value = '';
            if (file) openSelectionFile(file);
        });
        ui.saveSelection.addEventListener('click', saveSelectionFile);
        ui.makeLink.addEventListener('click', makeLink);
        ui.linkKeep.addEventListener('click', keepLinkTicks);
        ui.linkRestore.addEventListener('click', restoreOwnTicks);
        window.addEventListener('hashchange', followLink);

        // Enter calculates wherever no control takes it, as the window's default button does.
        document.addEventListener('keydown', (event) => {
            if (state.run) {
                if (event.key === 'Escape') {
                    event.preventDefault();
                    cancelRun();
                }
                return;
            }
            if (event.key === 'Escape' && state.plan) {
                event.preventDefault();
                cancelPlan();
                return;
            }
            if (event.key === 'Escape' && !ui.errorBox.hidden) {
                hideError();
                return;
            }
            if (event.key !== 'Enter' || event.altKey || event.ctrlKey || event.metaKey) return;
            const target = event.target;
            if (target.closest('button, a, textarea, summary') || target.type === 'file') return;
            event.preventDefault();
            if (target === ui.limit) limitValue();
            calculate();
        });

        // A catalogue file dropped anywhere on the page opens.
        let dragDepth = 0;
        document.addEventListener('dragenter', (event) => {
            if (!event.dataTransfer.types.includes('Files')) return;
            event.preventDefault();
            ++dragDepth;
            ui.dropZone.hidden = false;
        });
        document.addEventListener('dragover', (event) => event.preventDefault());
        document.addEventListener('dragleave', () => {
            if (--dragDepth <= 0) {
                dragDepth = 0;
                ui.dropZone.hidden = true;
            }
        });
        document.addEventListener('drop', (event) => {
            event.preventDefault();
            dragDepth = 0;
            ui.dropZone.hidden = true;
            const file = event.dataTransfer.files[0];
            if (file && !state.run) openCatalogueFile(file);
        });
    }

    // The file bundle's WebAssembly, decoded once for the page and its worker.
    let wasmBytes = null;
    function fileBundleWasm() {
        if (!wasmBytes) {
            const text = atob(MORILO_FILE_BUNDLE.wasm);
            wasmBytes = new Uint8Array(text.length);
            for (let i = 0; i < text.length; ++i) wasmBytes[i] = text.charCodeAt(i);
        }
        return wasmBytes.slice();
    }

    function loadScript(src) {
        return new Promise((resolve, reject) => {
            const script = document.createElement('script');
            script.src = src;
            script.onload = resolve;
            script.onerror = () => reject(new Error(`${src} を読み込めません`));
            document.head.appendChild(script);
        });
    }

    async function start() {
        if (FROM_FILE) await loadScript('file-bundle.js');
        const module = await createMorilo(FROM_FILE ? { wasmBinary: fileBundleWasm() } : {});
        state.core = module;
        state.session = new module.Session();
        try {
            ui.currentBill.value = localStorage.getItem(BILL_KEY) || '';
        } catch (error) {
            // Without storage the bill starts empty.
        }
        connect();
        // The start-up comes in several tasks, so that a slow phone paints and answers
        // between them: the core's start, the catalogue's lists, then the worker's start.
        await new Promise((resolve) => setTimeout(resolve, 0));
        const kept = await store.load();
        let opened = false;
        if (kept) opened = openCatalogue({ bytes: kept.bytes, name: kept.name, builtIn: false });
        if (!opened) opened = openCatalogue(sampleCatalogue());
        await new Promise((resolve) => setTimeout(resolve, 0));
        startWorker();
        setRunning(false);
        // A link's selection is shown and calculated at once.
        if (opened) followLink();
    }

    // Served over http(s), the site is kept for offline use: registered once the page has
    // started, so that caching the site does not compete with its first load.
    function keepOffline() {
        if ('serviceWorker' in navigator && !FROM_FILE) {
            navigator.serviceWorker.register('service-worker.js').catch(() => {});
        }
    }

    start().then(keepOffline, (error) => {
        document.body.dataset.state = 'failed';
        showError(String(error));
    });
})();
