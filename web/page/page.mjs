// SPDX-License-Identifier: MIT
// The page: two panes converting as you type, the failure marked where it arose, explain, cipher and
// decipher, key wrap, the reference's examples and links that open an APDU (#pdu=HEX, #xml=TEXT).
// The build inlines this file behind the binding (its import line removed) and the glue, which
// defines createDlmsWasm; the WebAssembly bytes are in a data block of the page.
import {bind, CipherError, ConversionError, toHex} from '../binding.mjs';

const $ = id => document.getElementById(id);

function wasmBytes() {
    const text = atob($('dlms-wasm-binary').textContent.trim());
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
    return bytes;
}

const api = bind(await createDlmsWasm({wasmBinary: wasmBytes()}));   // eslint-disable-line no-undef
const examples = JSON.parse($('reference-examples').textContent);
const panes = {
    xml: {area: $('xml'), backdrop: $('xml-backdrop'), status: $('xml-status')},
    pdu: {area: $('pdu'), backdrop: $('pdu-backdrop'), status: $('pdu-status')},
};
let lastEdited = 'pdu';

// Bytes as spaced pairs, the form the hex pane shows.
function spacedHex(bytes) {
    return toHex(bytes).replace(/(..)(?!$)/g, '$1 ');
}

// Where each byte of hexadecimal text starts and ends in the text (blanks, colons, line ends and a
// leading 0x are skipped, as parseHex does).
function byteSpans(text) {
    const spans = [];
    let i = /^0[xX]/.test(text) ? 2 : 0, start = -1;
    for (; i < text.length; i++) {
        if (!/[0-9A-Fa-f]/.test(text[i])) continue;
        if (start < 0) {
            start = i;
        } else {
            spans.push([start, i + 1]);
            start = -1;
        }
    }
    return spans;
}

// Marks [from, to) of the pane's text in its backdrop (an empty range marks one blank there).
function mark(pane, from, to) {
    const text = pane.area.value;
    const highlight = document.createElement('mark');
    const atBreak = from >= text.length || text[from] === '\n' || text[from] === '\r';
    if (atBreak) to = from;
    highlight.textContent = atBreak ? ' ' : text.slice(from, to);
    pane.backdrop.replaceChildren(text.slice(0, from), highlight, text.slice(to) + '\n');
    pane.area.parentElement.classList.add('failed');
    syncScroll(pane);
}

function clearMark(pane) {
    pane.backdrop.replaceChildren(pane.area.value + '\n');
    pane.area.parentElement.classList.remove('failed', 'stale');
}

function syncScroll(pane) {
    pane.backdrop.scrollTop = pane.area.scrollTop;
    pane.backdrop.scrollLeft = pane.area.scrollLeft;
}

// The other pane keeps its text, shown dimmed, while its partner does not convert.
function stale(pane, isStale) {
    pane.area.parentElement.classList.toggle('stale', isStale);
    if (isStale) status(pane, 'not updated: the other side does not convert', 'muted');
}

function status(pane, text, kind) {
    pane.status.textContent = text;
    pane.status.className = `status ${kind}`;
}

function lineAndColumn(text, offset) {
    const before = text.slice(0, offset);
    const line = before.split('\n').length;
    return `line ${line}, column ${offset - before.lastIndexOf('\n')}`;
}

function failText(error) {
    return error instanceof ConversionError || error instanceof CipherError || error instanceof RangeError ||
           error instanceof TypeError ? error.message : String(error);
}

// The bytes the hex pane holds, or a failure shown in it.
function pduBytes() {
    const pane = panes.pdu, text = pane.area.value;
    try {
        return api.parseHex(text);
    } catch (error) {
        const bad = text.replace(/^0[xX]/, '  ').search(/[^0-9A-Fa-f \t\r\n:]/);
        const spans = byteSpans(text);
        if (bad >= 0) mark(pane, bad, bad + 1);
        else mark(pane, text.trimEnd().length - 1, text.trimEnd().length);
        status(pane, `${failText(error)}${bad >= 0 ? ` (${lineAndColumn(text, bad)})` : ''}` +
               (bad < 0 && spans.length ? ': an odd number of digits' : ''), 'error');
        return null;
    }
}

// An empty (or blank) pane empties the other; true when that was the case.
function emptied(source, other) {
    if (source.area.value.trim()) return false;
    other.area.value = '';
    for (const pane of [source, other]) {
        clearMark(pane);
        status(pane, '', 'ok');
    }
    updateDerived(null);
    return true;
}

function fromXml() {
    const xml = panes.xml, pdu = panes.pdu;
    clearMark(pdu);
    if (emptied(xml, pdu)) return;
    try {
        const bytes = api.xmlToPdu(xml.area.value);
        clearMark(xml);
        pdu.area.value = spacedHex(bytes);
        clearMark(pdu);
        status(xml, 'converted', 'ok');
        status(pdu, `${bytes.length} bytes`, 'ok');
        updateDerived(bytes);
    } catch (error) {
        if (!(error instanceof ConversionError)) throw error;
        mark(xml, error.position, error.position + 1);
        status(xml, `${error.message}\nat ${lineAndColumn(xml.area.value, error.position)} (character ${error.position})`,
               'error');
        stale(pdu, true);
        updateDerived(null);
    }
}

function fromPdu() {
    const xml = panes.xml, pdu = panes.pdu;
    clearMark(xml);
    if (emptied(pdu, xml)) return;
    const bytes = pduBytes();
    if (!bytes) {
        stale(xml, true);
        return updateDerived(null);
    }
    try {
        xml.area.value = api.pduToXml(bytes);
        clearMark(xml);
        clearMark(pdu);
        status(pdu, `${bytes.length} bytes converted`, 'ok');
        status(xml, '', 'ok');
    } catch (error) {
        if (!(error instanceof ConversionError)) throw error;
        // the position counts the bytes read: the marked one is the last, at which reading stopped
        const span = byteSpans(pdu.area.value)[error.position - 1];
        if (span) mark(pdu, span[0], span[1]);
        else clearMark(pdu);
        status(pdu, `${error.message}\n${error.position ? `after ${error.position} of ${bytes.length} bytes`
                                                          : 'while the XML was written'}`, 'error');
        stale(xml, true);
    }
    updateDerived(bytes);
}

// Explain follows the PDU whenever its box is open.
let currentBytes = null;
function updateDerived(bytes) {
    currentBytes = bytes;
    if (!$('explain-box').open) return;
    const out = $('explain');
    if (!bytes) {
        out.textContent = 'no PDU';
        return;
    }
    try {
        out.textContent = api.explain(bytes).replace(/\r\n/g, '\n');
    } catch (error) {
        out.textContent = failText(error);
    }
}

function convertEdited() {
    if (lastEdited === 'xml') fromXml();
    else fromPdu();
}

function load(which, text) {
    lastEdited = which;
    panes[which].area.value = text;
    convertEdited();
}

// --- links --------------------------------------------------------------------------------------

function openFragment() {
    const hash = location.hash.slice(1);
    const at = hash.indexOf('=');
    if (at < 0) return false;
    const key = hash.slice(0, at);
    let value;
    try {
        value = decodeURIComponent(hash.slice(at + 1));
    } catch {
        return false;
    }
    if (key === 'pdu') load('pdu', value);
    else if (key === 'xml') load('xml', value);
    else return false;
    return true;
}

function link() {
    const base = location.href.replace(/#.*$/, '');
    if (currentBytes && !panes.xml.area.parentElement.classList.contains('failed'))
        return `${base}#pdu=${toHex(currentBytes)}`;
    const which = lastEdited;
    return `${base}#${which}=${encodeURIComponent(panes[which].area.value)}`;
}

// --- copying ------------------------------------------------------------------------------------

let toastTimer = 0;
function toast(text) {
    $('toast').textContent = text;
    clearTimeout(toastTimer);
    toastTimer = setTimeout(() => { $('toast').textContent = ''; }, 2500);
}

async function copy(text, what) {
    try {
        await navigator.clipboard.writeText(text);
    } catch {
        const area = document.createElement('textarea');
        area.value = text;
        document.body.append(area);
        area.select();
        document.execCommand('copy');
        area.remove();
    }
    toast(`${what} copied`);
}

// --- ciphering ----------------------------------------------------------------------------------

const keyFields = ['systitle', 'ek', 'ak', 'kek', 'key'];
const STORE = 'dlms-toolkit-keys';

function remembered() {
    try {
        return JSON.parse(localStorage.getItem(STORE) || 'null');
    } catch {
        return null;
    }
}

function rememberKeys() {
    try {
        if ($('remember-keys').checked)
            localStorage.setItem(STORE, JSON.stringify(Object.fromEntries(keyFields.map(f => [f, $(f).value]))));
        else
            localStorage.removeItem(STORE);
    } catch {
        toast('this browser keeps nothing for this page');
    }
}

function titleField() {
    const title = api.parseHex($('systitle').value);
    if (title.length !== 8) throw new RangeError(`the system title must be 8 bytes, not ${title.length}`);
    return title;
}

// Shows an APDU produced by a ciphering step: its hex, its XML where it has one, and actions.
function showResult(box, bytes, label) {
    const hex = spacedHex(bytes);
    const head = document.createElement('p');
    head.textContent = `${label} (${bytes.length} bytes):`;
    const pre = document.createElement('pre');
    pre.textContent = hex;
    const parts = [head, pre];
    try {
        const xml = document.createElement('pre');
        xml.textContent = api.pduToXml(bytes).replace(/\r\n/g, '\n');
        parts.push(xml);
    } catch (error) {
        const p = document.createElement('p');
        p.textContent = `(no XML: ${failText(error)})`;
        parts.push(p);
    }
    const actions = document.createElement('div');
    actions.className = 'actions';
    const open = document.createElement('button');
    open.type = 'button';
    open.textContent = 'Open in the converter';
    open.addEventListener('click', () => load('pdu', hex));
    const copyButton = document.createElement('button');
    copyButton.type = 'button';
    copyButton.textContent = 'Copy hex';
    copyButton.addEventListener('click', () => copy(toHex(bytes), 'hex'));
    actions.append(open, copyButton);
    parts.push(actions);
    box.replaceChildren(...parts);
}

function showFailure(box, error) {
    const p = document.createElement('p');
    p.className = 'error';
    p.textContent = failText(error);
    box.replaceChildren(p);
}

function run(box, step) {
    try {
        step();
    } catch (error) {
        showFailure(box, error);
    }
}

function decipher() {
    const box = $('decipher-result');
    run(box, () => {
        const input = api.parseHex(panes.pdu.area.value);
        const {frame, systemTitle} = api.unwrapCiphered(input);
        const title = systemTitle || titleField();
        showResult(box, api.unprotect(frame, title, $('ek').value, $('ak').value), 'Deciphered APDU');
    });
}

function cipher() {
    const box = $('cipher-result');
    run(box, () => {
        const apdu = api.parseHex(panes.pdu.area.value);
        const sc = /^\s*[0-9A-Fa-f]{1,2}\s*$/.test($('sc').value) ? parseInt($('sc').value, 16) : NaN;
        if (Number.isNaN(sc)) throw new RangeError('the security control is one byte in hexadecimal (30, 10, 20)');
        const icText = $('ic').value.trim();
        const ic = /^(0x[0-9A-Fa-f]+|\d+)$/.test(icText) ? Number(icText) : NaN;
        if (!(ic >= 0 && ic <= 0xFFFFFFFF)) throw new RangeError('the invocation counter is a number from 0 to 4294967295');
        const title = titleField();
        const frame = api.protect(apdu, title, $('ek').value, $('ak').value, {securityControl: sc, invocationCounter: ic});
        const wrap = $('wrap').value;
        showResult(box, wrap === 'none' ? frame : api.wrapCiphered(wrap, apdu, frame, title),
                   wrap === 'none' ? 'Ciphered frame' : 'Ciphered APDU');
    });
}

function wrapKey() {
    const box = $('wrap-result');
    run(box, () => {
        const wrapped = api.wrapKey($('key').value, $('kek').value);
        const pre = document.createElement('pre');
        pre.textContent = toHex(wrapped);
        const button = document.createElement('button');
        button.type = 'button';
        button.textContent = 'Copy';
        button.addEventListener('click', () => copy(toHex(wrapped), 'wrapped key'));
        box.replaceChildren(pre, button);
    });
}

// --- wiring -------------------------------------------------------------------------------------

function start() {
    const {tessera, ferrule} = api.version();
    $('version').textContent = `(${tessera}, ${ferrule}, WebAssembly)`;

    const select = $('examples');
    let group = null;
    examples.forEach((example, index) => {
        if (!group || group.label !== example.section) {
            group = document.createElement('optgroup');
            group.label = example.section;
            select.append(group);
        }
        group.append(new Option(example.name, String(index)));
    });
    select.addEventListener('change', () => {
        if (select.value !== '') load('pdu', examples[Number(select.value)].hex);
    });

    for (const [which, pane] of Object.entries(panes)) {
        pane.area.addEventListener('input', () => {
            lastEdited = which;
            convertEdited();
        });
        pane.area.addEventListener('scroll', () => syncScroll(pane));
    }
    document.querySelectorAll('button.copy').forEach(button => button.addEventListener('click', () => {
        const which = button.dataset.copy;
        copy(which === 'explain' ? $('explain').textContent : panes[which].area.value, which === 'pdu' ? 'hex' : which);
    }));
    $('copy-link').addEventListener('click', () => copy(link(), 'link'));
    $('explain-box').addEventListener('toggle', () => updateDerived(currentBytes));
    $('decipher').addEventListener('click', decipher);
    $('cipher').addEventListener('click', cipher);
    $('wrap-key').addEventListener('click', wrapKey);
    $('show-keys').addEventListener('change', () => {
        for (const f of ['ek', 'ak', 'kek', 'key']) $(f).type = $('show-keys').checked ? 'text' : 'password';
    });
    const stored = remembered();
    if (stored) {
        for (const f of keyFields) if (typeof stored[f] === 'string') $(f).value = stored[f];
        $('remember-keys').checked = true;
    }
    $('remember-keys').addEventListener('change', rememberKeys);
    for (const f of keyFields) $(f).addEventListener('input', () => { if ($('remember-keys').checked) rememberKeys(); });
    window.addEventListener('hashchange', openFragment);

    if (!openFragment()) {
        const first = examples.findIndex(e => e.name === 'GetRequest normal');
        load('pdu', examples[Math.max(first, 0)]?.hex ?? '');
    }
    document.documentElement.dataset.ready = 'true';
}

start();
