// SPDX-License-Identifier: MIT
// dlms-toolkit-web: the DLMS/COSEM APDU converter, suite-0 protection and key wrap in WebAssembly.
//
//   import {xmlToPdu, pduToXml, ConversionError} from 'dlms-toolkit-web';
//   pduToXml(Uint8Array.of(0xFF, 0x11, 0x05));   // '<Data>\r\n  <Unsigned Value="05" />\r\n</Data>'
//
// The module is ready when the import resolves (it instantiates the WebAssembly beside it once).
import createDlmsWasm from './dlms-wasm.cjs';
import {bind} from './binding.mjs';

export {CipherError, ConversionError, toHex} from './binding.mjs';

async function wasmBinary() {
    const url = new URL('./dlms-wasm.wasm', import.meta.url);
    if (url.protocol === 'file:') {
        const {readFile} = await import('node:fs/promises');
        return readFile(url);
    }
    const response = await fetch(url);
    if (!response.ok) throw new Error(`${url}: ${response.status} ${response.statusText}`);
    return new Uint8Array(await response.arrayBuffer());
}

const api = bind(await createDlmsWasm({wasmBinary: await wasmBinary()}));

export const {xmlToPdu, pduToXml, explain, parseHex, protect, unprotect, wrapKey, unwrapCiphered, wrapCiphered,
              version} = api;
