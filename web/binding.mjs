// SPDX-License-Identifier: MIT
// The JavaScript face of the WebAssembly module: the converter (tessera), suite-0 protection and key
// wrap (ferrule, its portable constant-time path) and the decoders of `dlms explain`, over the C
// exports. bind() takes an instantiated module (createDlmsWasm) and returns the functions; the
// module's entry (dlms.mjs) and the page both call it once.
//
// Every call copies its input into one scratch block of WebAssembly memory, calls the library and
// copies the output out: no handle or pointer reaches the caller, and nothing stays allocated
// between calls except the scratch block and the result records.

/** A failed conversion: code 1 (XML to PDU) or 3 (PDU to XML), the library's text and position. */
export class ConversionError extends Error {
    constructor(code, message, position) {
        super(message);
        this.name = 'ConversionError';
        this.code = code;
        this.position = position;
    }
}

/** A failed ciphering call or key wrap; message is the library's text ("Deciphering FAILED"). */
export class CipherError extends Error {
    constructor(message) {
        super(message);
        this.name = 'CipherError';
    }
}

const CONVERSION_RESULT = {size: 264, message: 4, position: 260};   // TConversionResult
const CIPHER_RESULT = {size: 257, message: 1};                      // CipherResult
const WEB_REPLY = {size: 280, position: 4, data: 8, dataSize: 12, extra: 16, extraSize: 20, message: 24};
const WRAP_KINDS = {glo: 1, ded: 2, 'general-glo': 3};
const HEX_DIGITS = '0123456789ABCDEF';

/** Upper-case hexadecimal, two digits per byte, no separators. */
export function toHex(bytes) {
    let text = '';
    for (const b of bytes) text += HEX_DIGITS[b >> 4] + HEX_DIGITS[b & 15];
    return text;
}

// Latin-1 text of bytes (the library's messages are 8-bit text).
function latin1(bytes) {
    let text = '';
    for (let i = 0; i < bytes.length; i += 8192)
        text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
    return text;
}

function asBytes(value, what) {
    if (value instanceof Uint8Array) return value;
    if (value instanceof ArrayBuffer) return new Uint8Array(value);
    if (ArrayBuffer.isView(value)) return new Uint8Array(value.buffer, value.byteOffset, value.byteLength);
    if (Array.isArray(value)) return Uint8Array.from(value);
    throw new TypeError(`${what} must be a Uint8Array, an ArrayBuffer or an array of bytes`);
}

function checkTitle(title) {
    const bytes = asBytes(title, 'system title');
    if (bytes.length !== 8) throw new RangeError(`system title must be 8 bytes, got ${bytes.length}`);
    return bytes;
}

// The offset in a string of the character at a byte offset of its UTF-8 form.
function utf16Offset(text, byteOffset) {
    let bytes = 0, i = 0;
    while (i < text.length && bytes < byteOffset) {
        const c = text.codePointAt(i);
        bytes += c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
        i += c < 0x10000 ? 1 : 2;
    }
    return i;
}

export function bind(wasm) {
    const utf8 = new TextEncoder();
    // The converter's XML is ASCII, which the UTF-8 decoder reads fastest; should a byte above 127 ever
    // occur, the text is taken byte for byte as Latin-1, as the library's messages are.
    const ascii = new TextDecoder('utf-8', {fatal: true});
    const xmlText = bytes => {
        try {
            return ascii.decode(bytes);
        } catch {
            return latin1(bytes);
        }
    };
    const fixed = wasm._malloc(CONVERSION_RESULT.size + 4 + WEB_REPLY.size + CIPHER_RESULT.size + 8);
    const result = fixed, handle = fixed + CONVERSION_RESULT.size, reply = handle + 4;
    const cipherResult = reply + WEB_REPLY.size, sizeSlot = (cipherResult + CIPHER_RESULT.size + 3) & ~3;
    let scratch = 0, capacity = 0;

    // The scratch block, at least `size` bytes; its address.
    function room(size) {
        if (size > capacity) {
            if (scratch) wasm._free(scratch);
            capacity = Math.max(size, 2 * capacity, 4096);
            scratch = wasm._malloc(capacity);
            if (!scratch) {
                capacity = 0;
                throw new RangeError(`no room for ${size} bytes in WebAssembly memory`);
            }
        }
        return scratch;
    }

    // Places pieces (bytes, or strings as UTF-8) one after the other in the scratch block, each
    // followed by a NUL; their addresses.
    function place(...pieces) {
        pieces = pieces.map(p => typeof p === 'string' ? utf8.encode(p) : p);
        let total = 0;
        for (const p of pieces) total += p.length + 1;
        let at = room(total);
        const heap = wasm.HEAPU8, addresses = [];
        for (const p of pieces) {
            addresses.push(at);
            heap.set(p, at);
            heap[at + p.length] = 0;
            at += p.length + 1;
        }
        return addresses;
    }

    function wipeScratch(size) {
        wasm.HEAPU8.fill(0, scratch, scratch + Math.min(size, capacity));
    }

    function int32(address) {
        return wasm.HEAP32[address >> 2];
    }

    function cString(address, limit) {
        const heap = wasm.HEAPU8;
        let end = address;
        while (end < address + limit && heap[end] !== 0) end++;
        return latin1(heap.subarray(address, end));
    }

    // The output of a successful conversion, its buffer released.
    function takeBuffer() {
        const h = wasm.HEAPU32[handle >> 2];
        const data = wasm._TesseraBufferData(h), size = wasm._TesseraBufferSize(h);
        const out = wasm.HEAPU8.slice(data, data + size);
        wasm._TesseraReleaseBuffer(handle);
        return out;
    }

    function conversionFailure() {
        return new ConversionError(int32(result), cString(result + CONVERSION_RESULT.message, 256),
                                   int32(result + CONVERSION_RESULT.position));
    }

    // Writes the XML text NUL-terminated into the scratch block: its UTF-8 length.
    function writeXml(xml) {
        if (typeof xml === 'string') {
            if (xml.indexOf('\0') >= 0) throw new TypeError('XML text holds a NUL character');
            const at = room(3 * xml.length + 1);
            let heap = wasm.HEAPU8, i = 0;
            if (xml.length < 512) {
                for (; i < xml.length; i++) {
                    const c = xml.charCodeAt(i);
                    if (c >= 0x80) break;
                    heap[at + i] = c;
                }
                if (i === xml.length) {
                    heap[at + i] = 0;
                    return i;
                }
            }
            const {written} = utf8.encodeInto(xml, heap.subarray(at, at + 3 * xml.length));
            heap[at + written] = 0;
            return written;
        }
        const bytes = asBytes(xml, 'XML text');
        if (bytes.indexOf(0) >= 0) throw new TypeError('XML text holds a NUL character');
        place(bytes);
        return bytes.length;
    }

    /**
     * The PDU bytes of an APDU's XML (or of a <Data> value: FF and the value). A string goes to the
     * converter as UTF-8 and a failure's position counts its characters; bytes are passed as they are.
     */
    function xmlToPdu(xml) {
        const length = writeXml(xml);
        wasm._XmlToPdu(scratch, handle, result);
        if (int32(result) !== 0) {
            const error = conversionFailure();
            if (typeof xml === 'string' && length !== xml.length)
                error.position = utf16Offset(xml, error.position);
            throw error;
        }
        return takeBuffer();
    }

    /** The XML text of an APDU's bytes: CR LF between lines, two spaces per level. */
    function pduToXml(pdu) {
        const bytes = asBytes(pdu, 'PDU');
        const at = room(bytes.length + 1);
        wasm.HEAPU8.set(bytes, at);
        wasm._PduToXml(at, bytes.length, handle, result);
        if (int32(result) !== 0) throw conversionFailure();
        const h = wasm.HEAPU32[handle >> 2];
        const data = wasm._TesseraBufferData(h), size = wasm._TesseraBufferSize(h);
        const text = xmlText(wasm.HEAPU8.subarray(data, data + size));
        wasm._TesseraReleaseBuffer(handle);
        return text;
    }

    // The helpers of page_exports.cpp answer through the reply record.
    function replyData(area) {
        const at = wasm.HEAPU32[(reply + area) >> 2], size = int32(reply + area + 4);
        return wasm.HEAPU8.slice(at, at + size);
    }

    function checkReply() {
        const code = int32(reply);
        if (code === 0) return;
        const message = cString(reply + WEB_REPLY.message, 256);
        if (code === 3) throw new ConversionError(3, message, int32(reply + WEB_REPLY.position));
        throw new RangeError(message);
    }

    /** The XML of `dlms explain`: the converter's text with its annotations as XML comments. */
    function explain(pdu) {
        const bytes = asBytes(pdu, 'PDU');
        const [at] = place(bytes);
        wasm._WebExplain(at, bytes.length, reply);
        checkReply();
        return latin1(replyData(WEB_REPLY.data));
    }

    /** Hexadecimal text as `dlms pdu2xml` reads it: blanks, colons and line ends between bytes, 0x. */
    function parseHex(text) {
        if (typeof text !== 'string') throw new TypeError('hexadecimal text must be a string');
        const bytes = utf8.encode(text);
        const [at] = place(bytes);
        wasm._WebParseHex(at, bytes.length, reply);
        checkReply();
        return replyData(WEB_REPLY.data);
    }

    // A key as ferrule's hexadecimal text (a string is passed as it is: ferrule checks it).
    function keyText(key, what) {
        if (typeof key === 'string') {
            if (/[^\x20-\x7e]/.test(key)) throw new TypeError(`${what} holds a character other than ASCII`);
            return key;
        }
        return toHex(asBytes(key, what));
    }

    function cipherCall(call, keys) {
        try {
            call();
        } finally {
            wipeScratch(keys);
        }
        const heap = wasm.HEAPU8;
        if (heap[cipherResult] !== 1) {
            const message = heap.subarray(cipherResult + CIPHER_RESULT.message, cipherResult + CIPHER_RESULT.size);
            const end = message.indexOf(0);
            throw new CipherError(latin1(end < 0 ? message : message.subarray(0, end)));
        }
    }

    /**
     * The ciphered frame of an APDU (SC, IC, body, 12-byte tag with authentication) by Cipher0 with
     * the caller's invocation counter. Keys as 16 bytes or hexadecimal text.
     */
    function protect(apdu, systemTitle, encryptionKey, authenticationKey, options = {}) {
        const {securityControl = 0x30, invocationCounter} = options;
        if (!Number.isInteger(invocationCounter) || invocationCounter < 0 || invocationCounter > 0xFFFFFFFF)
            throw new RangeError('invocationCounter must be an integer within 0 to 0xFFFFFFFF');
        if (!Number.isInteger(securityControl)) throw new TypeError('securityControl must be an integer');
        const data = asBytes(apdu, 'APDU'), title = checkTitle(systemTitle);
        const ek = keyText(encryptionKey, 'encryption key'), ak = keyText(authenticationKey, 'authentication key');
        const frameSize = data.length + 17;
        const [at, titleAt, ekAt, akAt, frameAt] = place(data, title, ek, ak, new Uint8Array(frameSize));
        wasm.HEAPU32[sizeSlot >> 2] = frameSize;
        cipherCall(() => wasm._Cipher0(securityControl, at, data.length, titleAt, ekAt, akAt, frameAt, sizeSlot,
                                       cipherResult, invocationCounter >>> 0), frameAt - scratch);
        return wasm.HEAPU8.slice(frameAt, frameAt + wasm.HEAPU32[sizeSlot >> 2]);
    }

    /** The APDU of a ciphered frame, its tag checked (CipherError "Deciphering FAILED"). */
    function unprotect(frame, systemTitle, encryptionKey, authenticationKey) {
        const data = asBytes(frame, 'ciphered frame'), title = checkTitle(systemTitle);
        const ek = keyText(encryptionKey, 'encryption key'), ak = keyText(authenticationKey, 'authentication key');
        const capacity = Math.max(data.length, 1);
        const [at, titleAt, ekAt, akAt, apduAt] = place(data, title, ek, ak, new Uint8Array(capacity));
        wasm.HEAPU32[sizeSlot >> 2] = capacity;
        try {
            cipherCall(() => wasm._DeCipher(at, data.length, titleAt, ekAt, akAt, apduAt, sizeSlot, cipherResult),
                       apduAt - scratch);
            return wasm.HEAPU8.slice(apduAt, apduAt + wasm.HEAPU32[sizeSlot >> 2]);
        } finally {
            wipeScratch(apduAt - scratch + capacity);   // the plaintext too
        }
    }

    function keyBytes(key, what) {
        const bytes = typeof key === 'string' ? parseHex(key) : asBytes(key, what);
        if (bytes.length !== 16) throw new RangeError(`${what} must be 16 bytes, got ${bytes.length}`);
        return bytes;
    }

    /** A 16-byte key wrapped under a 16-byte key-encrypting key (RFC 3394): 24 bytes. */
    function wrapKey(key, kek) {
        const [keyAt, kekAt, outAt] = place(keyBytes(key, 'key'), keyBytes(kek, 'KEK'), new Uint8Array(24));
        let status;
        try {
            status = wasm._MakeWrappedKey(keyAt, kekAt, outAt, 24);
        } finally {
            wipeScratch(outAt - scratch);
        }
        if (status !== 0) throw new CipherError('Wrong assertion');
        return wasm.HEAPU8.slice(outAt, outAt + 24);
    }

    /**
     * The frame inside a glo-, ded- or general-glo-ciphered APDU, and the system title a general-glo
     * APDU carries (null otherwise); any other input is taken as a bare frame, as `dlms decipher` does.
     */
    function unwrapCiphered(input) {
        const bytes = asBytes(input, 'ciphered APDU');
        const [at] = place(bytes);
        wasm._WebUnwrap(at, bytes.length, reply);
        checkReply();
        const title = replyData(WEB_REPLY.extra);
        return {frame: replyData(WEB_REPLY.data), systemTitle: title.length ? title : null};
    }

    /** A ciphered frame put into its APDU as `dlms cipher --wrap glo|ded|general-glo` does. */
    function wrapCiphered(kind, apdu, frame, systemTitle) {
        const code = WRAP_KINDS[kind];
        if (!code) throw new RangeError(`wrap must be glo, ded or general-glo, not ${kind}`);
        const data = asBytes(apdu, 'APDU'), body = asBytes(frame, 'ciphered frame');
        const title = code === 3 ? checkTitle(systemTitle) : new Uint8Array(0);
        const [at, frameAt, titleAt] = place(data, body, title);
        wasm._WebWrap(code, at, data.length, frameAt, body.length, titleAt, title.length, reply);
        checkReply();
        return replyData(WEB_REPLY.data);
    }

    function version() {
        return {tessera: cString(wasm._TesseraVersion(), 64), ferrule: cString(wasm._FerruleVersion(), 64)};
    }

    return {xmlToPdu, pduToXml, explain, parseHex, protect, unprotect, wrapKey, unwrapCiphered, wrapCiphered,
            version};
}
