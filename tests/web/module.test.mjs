// SPDX-License-Identifier: MIT
// The WebAssembly converter against the native library: the same code, message, position and output
// for every input of the fuzz corpora, the example tables and the XML reference; the binding's own
// rules (strings, positions, errors); explain, cipher and decipher against the `dlms` tool.
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, symlinkSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {test} from 'node:test';

import {referenceExamples} from '../../web/page/reference_examples.mjs';
import {bytesHex, dlms, filesOf, hexBytes, native, nativeOutcomes, sourceDir, wasmOutcome, webDir} from './support.mjs';

const reference = referenceExamples(readFileSync(join(sourceDir, 'docs/xml-reference.md'), 'utf8'));

function tableInputs() {
    return native(['cases']).trimEnd().split('\n').map(line => {
        const [kind, name, hex = ''] = line.split(' ');
        return {kind, name, bytes: hexBytes(hex)};
    });
}

// Compares every input both ways round and reports the first differences by name.
function assertSameAsNative(inputs) {
    const expected = nativeOutcomes(inputs);
    assert.equal(expected.length, inputs.length);
    const differences = [];
    inputs.forEach((input, i) => {
        const got = wasmOutcome(input);
        try {
            assert.deepEqual(got, expected[i]);
        } catch {
            differences.push(`${input.kind} ${input.name}: wasm ${JSON.stringify(got).slice(0, 300)}, ` +
                             `native ${JSON.stringify(expected[i]).slice(0, 300)}`);
        }
    });
    assert.deepEqual(differences.slice(0, 10), [], `${differences.length} of ${inputs.length} differ`);
    return expected;
}

test('the fuzz corpora convert as natively, failures included', () => {
    const inputs = [
        ...filesOf('fuzz/tessera/corpus/xml_to_pdu').map(f => ({kind: 'X', ...f})),
        ...filesOf('fuzz/tessera/corpus/pdu_to_xml').map(f => ({kind: 'P', ...f})),
    ];
    assert.ok(inputs.length > 150, `${inputs.length} corpus files`);
    const outcomes = assertSameAsNative(inputs);
    assert.ok(outcomes.some(o => o.code !== 0) && outcomes.some(o => o.code === 0), 'both outcomes occur');
});

test('the example tables convert as natively, failures with their text and position', () => {
    const inputs = tableInputs();
    assert.ok(inputs.length > 500, `${inputs.length} table inputs`);
    const outcomes = assertSameAsNative(inputs);
    assert.ok(outcomes.filter(o => o.code !== 0).length > 100, 'the error cases fail');
});

test('the XML reference converts as natively and both ways exactly', () => {
    assert.ok(reference.length > 80, `${reference.length} examples`);
    const inputs = reference.flatMap(e => [
        {kind: 'X', name: e.name, bytes: new TextEncoder().encode(e.xml)},
        {kind: 'P', name: e.name, bytes: hexBytes(e.hex)},
    ]);
    assertSameAsNative(inputs);
    for (const e of reference) {
        assert.equal(dlms.pduToXml(hexBytes(e.hex)), e.xml, e.name);
        assert.equal(bytesHex(dlms.xmlToPdu(e.xml)), e.hex.replace(/ /g, ''), e.name);
    }
});

test('XML given as a string converts as its bytes do, long or short', () => {
    const texts = [...reference.map(e => e.xml), ...filesOf('fuzz/tessera/corpus/xml_to_pdu')
        .map(f => Buffer.from(f.bytes).toString('latin1')).filter(t => /^[\x01-\x7f]*$/.test(t))];
    assert.ok(texts.some(t => t.length > 512) && texts.some(t => t.length < 512));
    for (const text of texts) {
        const viaBytes = wasmOutcome({kind: 'X', bytes: new TextEncoder().encode(text)});
        let viaString;
        try {
            viaString = {code: 0, output: Buffer.from(dlms.xmlToPdu(text)).toString('latin1')};
        } catch (error) {
            viaString = {code: error.code, position: error.position, message: error.message};
        }
        assert.deepEqual(viaString, viaBytes);
    }
});

test('conversion failures are ConversionErrors with code, message and position', () => {
    const cases = [
        [() => dlms.pduToXml(hexBytes('FF08')), 3, 'T_Data : illegal Tag 8', 2],
        [() => dlms.xmlToPdu('<Data><Long Value="FE" /></Data>'), 1, 'T_Integer16: Illegal data size', 25],
        [() => dlms.pduToXml(new Uint8Array(0)), 3, 'TStringWrapper: No more bytes', 0],
        // a string's positions count its characters, the bytes' their bytes: é is two bytes of UTF-8
        [() => dlms.xmlToPdu('<Data><Unsigned Value="é5" /></Data>'), 1, 'HexStrToByteStr: Illegal character', 29],
        [() => dlms.xmlToPdu(new TextEncoder().encode('<Data><Unsigned Value="é5" /></Data>')), 1, null, 30],
    ];
    for (const [call, code, message, position] of cases) {
        assert.throws(call, error => {
            assert.ok(error instanceof dlms.ConversionError && error instanceof Error);
            assert.equal(error.name, 'ConversionError');
            assert.equal(error.code, code);
            if (message) assert.equal(error.message, message);
            assert.equal(error.position, position);
            return true;
        });
    }
    assert.throws(() => dlms.xmlToPdu('<Data>\0</Data>'), TypeError);
    assert.throws(() => dlms.pduToXml('FF1105'), TypeError);
    // input views of any kind, and the scratch block growing from small to large and back
    assert.equal(bytesHex(dlms.xmlToPdu(dlms.pduToXml([0xFF, 0x11, 0x05]))), 'FF1105');
    const big = hexBytes(`FF0182FFFF${'1105'.repeat(0xFFFF)}`);
    assert.equal(bytesHex(dlms.xmlToPdu(dlms.pduToXml(big.buffer))), bytesHex(big));
    assert.equal(dlms.pduToXml(new DataView(hexBytes('00FF1105').buffer, 1)), '<Data>\r\n  <Unsigned Value="05" />\r\n</Data>');
    assert.match(dlms.version().tessera, /^tessera \d+\.\d+\.\d+$/);
});

test('hexadecimal text is read as dlms pdu2xml reads it', () => {
    assert.equal(bytesHex(dlms.parseHex('0xc0 01:C1\r\n00')), 'C001C100');
    for (const bad of ['C0 1', 'C0G1', 'C 0'])
        assert.throws(() => dlms.parseHex(bad), {name: 'RangeError', message: /not hexadecimal text/});
});

const cli = process.env.DLMS_CLI;
const keys = {title: '4D4D4D0000BC614E', ek: '000102030405060708090A0B0C0D0E0F', ak: 'D0D1D2D3D4D5D6D7D8D9DADBDCDDDEDF'};
const run = (...args) => execFileSync(cli, args, {encoding: 'latin1'});

test('explain gives the text of dlms explain', {skip: !cli && 'the dlms tool is not built'}, () => {
    const pdus = [...reference.map(e => e.hex.replace(/ /g, '')), 'D801060000002A', 'D80201',
                  'FF0202090C07EA010104000F0000800000060000007B'];
    for (const hex of pdus) assert.equal(dlms.explain(hexBytes(hex)) + '\r\n', run('explain', hex), hex);
    assert.throws(() => dlms.explain(hexBytes('FF08')), {name: 'ConversionError', code: 3, position: 2});
});

test('cipher and decipher agree with dlms cipher and decipher', {skip: !cli && 'the dlms tool is not built'}, () => {
    const apdu = hexBytes('C001C100080000010000FF0200'), title = hexBytes(keys.title);
    for (const wrap of ['glo', 'ded', 'general-glo', 'none']) {
        const frame = dlms.protect(apdu, title, keys.ek, keys.ak, {securityControl: 0x30, invocationCounter: 7});
        const sent = wrap === 'none' ? frame : dlms.wrapCiphered(wrap, apdu, frame, title);
        const tool = run('cipher', '--systitle', keys.title, '--ek', keys.ek, '--ak', keys.ak, '--ic', '7',
                         '--wrap', wrap, bytesHex(apdu)).trim();
        assert.equal(bytesHex(sent), tool, wrap);
        const {frame: inner, systemTitle} = dlms.unwrapCiphered(sent);
        assert.equal(bytesHex(inner), bytesHex(frame));
        assert.equal(systemTitle && bytesHex(systemTitle), wrap === 'general-glo' ? keys.title : null);
        assert.equal(bytesHex(dlms.unprotect(inner, title, keys.ek, keys.ak)), bytesHex(apdu));
    }
    assert.throws(() => dlms.wrapCiphered('glo', hexBytes('FF'), hexBytes('30')),
                  {name: 'RangeError', message: "the APDU's tag has no glo-ciphered form"});
    assert.throws(() => dlms.unwrapCiphered(new Uint8Array(0)), {name: 'RangeError', message: 'empty input'});
});

// A project folder that depends on the package folder, as npm links a file: dependency.
function dependingOn(packageFolder, project) {
    mkdirSync(join(project, 'node_modules'), {recursive: true});
    symlinkSync(packageFolder, join(project, 'node_modules', 'dlms-toolkit-web'));
    return project;
}

test('the js examples of README.md and docs/web.md run as written', () => {
    const project = dependingOn(webDir, mkdtempSync(join(tmpdir(), 'dlms-web-examples-')));
    try {
        const blocks = ['README.md', 'docs/web.md'].flatMap(page =>
            [...readFileSync(join(sourceDir, page), 'utf8').matchAll(/^```js\n(.*?)^```/gms)].map(m => [page, m[1]]));
        assert.ok(blocks.length >= 3, `${blocks.length} examples`);
        blocks.forEach(([page, code], i) => {
            const file = join(project, `example${i}.mjs`);
            writeFileSync(file, code);
            assert.doesNotThrow(() => execFileSync(process.execPath, [file], {stdio: 'pipe'}), `${page}, example ${i}`);
        });
    } finally {
        rmSync(project, {recursive: true, force: true});
    }
});

test('the installed folder is a package Node projects can depend on, declarations and all', async () => {
    const prefix = mkdtempSync(join(tmpdir(), 'dlms-web-install-'));
    try {
        execFileSync('cmake', ['--install', join(webDir, 'cmake'), '--prefix', prefix], {stdio: 'pipe'});
        const installed = join(prefix, 'share/dlms-toolkit/web');
        assert.ok(existsSync(join(installed, 'index.html')));
        const project = dependingOn(installed, join(prefix, 'project'));
        writeFileSync(join(project, 'use.mjs'), "import {pduToXml} from 'dlms-toolkit-web';\n" +
                      'process.stdout.write(pduToXml(Uint8Array.of(0xFF, 0x11, 0x05)));\n');
        assert.equal(execFileSync(process.execPath, [join(project, 'use.mjs')], {encoding: 'utf8'}),
                     '<Data>\r\n  <Unsigned Value="05" />\r\n</Data>');
        // every export of the module is declared, and nothing else
        const declared = [...readFileSync(join(installed, 'dlms.d.ts'), 'utf8')
            .matchAll(/^export (?:function|class) (\w+)/gm)].map(m => m[1]);
        assert.deepEqual([...new Set(declared)].sort(), Object.keys(dlms).sort());
    } finally {
        rmSync(prefix, {recursive: true, force: true});
    }
});
