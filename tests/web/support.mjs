// SPDX-License-Identifier: MIT
// What the web tests share: where the built module, the native tool and the sources are, the module
// itself, and the native library's answers through web_native.
import {execFileSync} from 'node:child_process';
import {readdirSync, readFileSync} from 'node:fs';
import {join} from 'node:path';
import {pathToFileURL} from 'node:url';

function required(name) {
    const value = process.env[name];
    if (!value) throw new Error(`${name} is not set (ctest sets it; see tests/web/CMakeLists.txt)`);
    return value;
}

export const webDir = required('DLMS_WEB_DIR');
export const sourceDir = required('DLMS_SOURCE_DIR');
export const nativeTool = () => required('DLMS_WEB_NATIVE');

export const dlms = await import(pathToFileURL(join(webDir, 'dlms.mjs')).href);

export const hexBytes = hex => Uint8Array.from(Buffer.from(hex.replace(/\s+/g, ''), 'hex'));
export const bytesHex = bytes => Buffer.from(bytes).toString('hex').toUpperCase();

/** The files of a folder of the checkout, as {name, bytes}. */
export function filesOf(folder) {
    const dir = join(sourceDir, folder);
    return readdirSync(dir).sort().map(name => ({name, bytes: new Uint8Array(readFileSync(join(dir, name)))}));
}

export function native(args, input) {
    return execFileSync(nativeTool(), args, {input, maxBuffer: 1 << 28, encoding: 'utf8'});
}

// A conversion's outcome in the form both sides are compared in.
function outcome(code, position, message, output) {
    return code === 0 ? {code, output} : {code, position, message};
}

/**
 * The native library's outcome of each input ({kind: 'X' | 'P', bytes}): XmlToPdu of the text up to its
 * first NUL, or PduToXml of the bytes.
 */
export function nativeOutcomes(inputs) {
    const lines = inputs.map(i => `${i.kind} ${bytesHex(i.bytes)}\n`).join('');
    return native(['convert'], lines).trimEnd().split('\n').map(line => {
        const [code, position, message, output] = line.split(' ');
        const text = hex => hex === '-' ? '' : Buffer.from(hex, 'hex').toString('latin1');
        return outcome(Number(code), Number(position), text(message), text(output));
    });
}

/** The same through the WebAssembly module (the XML as bytes, so positions count bytes). */
export function wasmOutcome(input) {
    try {
        if (input.kind === 'X') {
            const end = input.bytes.indexOf(0);
            const text = end < 0 ? input.bytes : input.bytes.subarray(0, end);
            return outcome(0, 0, '', Buffer.from(dlms.xmlToPdu(text)).toString('latin1'));
        }
        return outcome(0, 0, '', dlms.pduToXml(input.bytes));
    } catch (error) {
        if (!(error instanceof dlms.ConversionError)) throw error;
        return outcome(error.code, error.position, error.message);
    }
}
