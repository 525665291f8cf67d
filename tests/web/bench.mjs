// SPDX-License-Identifier: MIT
// Speed of the WebAssembly converter under node against the native library, measured in the same
// run, alternating, on the benchmark corpora of bench/tessera (made by web_native, so both sides
// convert the same text and bytes):
//   - the large Data value (a load profile, about 820 KB of XML, 94 KB of PDU) both ways, through the
//     binding (string in, bytes out and back) and as the bare library call inside WebAssembly;
//   - what the binding's PduToXml cannot go below: V8 making a string of the 820 KB of XML text (the
//     UTF-8 decoder over the bytes, no conversion);
//   - a Get-Request-Normal through the binding, each way.
//
//   node tests/web/bench.mjs [BUILD]     BUILD: the native build folder (default build)
// Prints the medians of five rounds and the ratios to the native times.
import {execFileSync} from 'node:child_process';
import {readFileSync} from 'node:fs';
import {createRequire} from 'node:module';
import {join, resolve} from 'node:path';
import {pathToFileURL} from 'node:url';

const root = resolve(new URL('../..', import.meta.url).pathname);
const build = resolve(process.argv[2] || join(root, 'build'));
const web = process.env.DLMS_WEB_DIR || join(root, 'build-web');
const nativeTool = join(build, 'tests/web/web_native');
const createDlmsWasm = createRequire(import.meta.url)(join(web, 'dlms-wasm.cjs'));
const {bind} = await import(pathToFileURL(join(web, 'binding.mjs')).href);
const wasm = await createDlmsWasm({wasmBinary: readFileSync(join(web, 'dlms-wasm.wasm'))});
const api = bind(wasm);

function corpus(name) {
    const [xml, pdu] = execFileSync(nativeTool, ['corpus', name], {encoding: 'utf8', maxBuffer: 1 << 26}).trim().split('\n');
    return {xml: Buffer.from(xml, 'hex').toString('latin1'), pdu: new Uint8Array(Buffer.from(pdu, 'hex'))};
}

const nativeNs = (name, way, ms) => Number(execFileSync(nativeTool, ['time', name, way, String(ms)], {encoding: 'utf8'}));

// Nanoseconds per call of f, calling it for about `ms` milliseconds (after a short warm-up).
function time(f, ms) {
    for (let i = 0; i < 20; i++) f();
    let count = 0;
    const start = process.hrtime.bigint(), budget = BigInt(ms) * 1000000n;
    let now = start;
    while (now - start < budget) {
        for (let i = 0; i < 16; i++) f();
        count += 16;
        now = process.hrtime.bigint();
    }
    return Number(now - start) / count;
}

// The bare library calls, the input already in WebAssembly memory and the output released unread.
function bareCalls({xml, pdu}) {
    const text = wasm._malloc(xml.length + 1), bytes = wasm._malloc(pdu.length), slots = wasm._malloc(272);
    wasm.HEAPU8.set(Buffer.from(xml + '\0', 'latin1'), text);
    wasm.HEAPU8.set(pdu, bytes);
    const handle = slots, result = slots + 8;
    const call = f => () => {
        f();
        if (wasm.HEAP32[result >> 2] !== 0) throw new Error('the corpus failed to convert');
        wasm._TesseraReleaseBuffer(handle);
    };
    return {xml2pdu: call(() => wasm._XmlToPdu(text, handle, result)),
            pdu2xml: call(() => wasm._PduToXml(bytes, pdu.length, handle, result))};
}

const median = values => [...values].sort((a, b) => a - b)[values.length >> 1];
const rounds = 5;

const large = corpus('large'), small = corpus('getrequest');
if (api.pduToXml(large.pdu) !== large.xml || Buffer.compare(api.xmlToPdu(large.xml), large.pdu) !== 0)
    throw new Error('the large corpus does not convert exactly');
const bare = bareCalls(large);
const decoder = new TextDecoder(), xmlBytes = new Uint8Array(Buffer.from(large.xml, 'latin1'));
const rows = {
    'large xml2pdu native': [], 'large xml2pdu wasm bare': [], 'large xml2pdu wasm binding': [],
    'large pdu2xml native': [], 'large pdu2xml wasm bare': [], 'large pdu2xml wasm binding': [],
    'large pdu2xml string alone': [],
    'getrequest xml2pdu native': [], 'getrequest xml2pdu binding': [],
    'getrequest pdu2xml native': [], 'getrequest pdu2xml binding': [],
};
for (let round = 0; round < rounds; round++) {
    rows['large xml2pdu native'].push(nativeNs('large', 'xml2pdu', 400));
    rows['large xml2pdu wasm bare'].push(time(bare.xml2pdu, 400));
    rows['large xml2pdu wasm binding'].push(time(() => api.xmlToPdu(large.xml), 400));
    rows['large pdu2xml native'].push(nativeNs('large', 'pdu2xml', 400));
    rows['large pdu2xml wasm bare'].push(time(bare.pdu2xml, 400));
    rows['large pdu2xml wasm binding'].push(time(() => api.pduToXml(large.pdu), 400));
    rows['large pdu2xml string alone'].push(time(() => decoder.decode(xmlBytes), 400));
    rows['getrequest xml2pdu native'].push(nativeNs('getrequest', 'xml2pdu', 200));
    rows['getrequest xml2pdu binding'].push(time(() => api.xmlToPdu(small.xml), 200));
    rows['getrequest pdu2xml native'].push(nativeNs('getrequest', 'pdu2xml', 200));
    rows['getrequest pdu2xml binding'].push(time(() => api.pduToXml(small.pdu), 200));
}

console.log(`node ${process.version}, ${large.xml.length} bytes of XML, ${large.pdu.length} bytes of PDU; ` +
            `medians of ${rounds} rounds`);
const medians = Object.fromEntries(Object.entries(rows).map(([name, values]) => [name, median(values)]));
const show = ns => ns >= 1e5 ? `${(ns / 1e6).toFixed(3)} ms` : `${(ns / 1e3).toFixed(3)} µs`;
for (const [name, ns] of Object.entries(medians)) {
    const base = medians[name.replace(/ (wasm bare|wasm binding|binding|string alone)$/, ' native')];
    const ratio = base && base !== ns ? `  ${(ns / base).toFixed(2)} x native` : '';
    console.log(`${name.padEnd(30)} ${show(ns).padStart(12)}${ratio}`);
}
