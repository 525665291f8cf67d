// SPDX-License-Identifier: MIT
// ferrule's vectors through the WebAssembly module (its portable path): the suite-0 frames both ways
// with a changed tag refused, the counter-mode ciphertext of the GCM vectors, the RFC 3394 wraps, and
// the library's error texts.
import assert from 'node:assert/strict';
import {readFileSync} from 'node:fs';
import {join} from 'node:path';
import {test} from 'node:test';

import {bytesHex, dlms, hexBytes, sourceDir} from './support.mjs';

// The vectors of a file: `Field = value` lines, vectors separated by blank lines, # comments.
function vectors(name) {
    const text = readFileSync(join(sourceDir, 'tests/vectors', name), 'utf8');
    return text.split(/\n\s*\n/).map(block => Object.fromEntries(block.split('\n')
        .filter(line => line.includes('=') && !line.startsWith('#'))
        .map(line => [line.slice(0, line.indexOf('=')).trim(), line.slice(line.indexOf('=') + 1).trim()])))
        .filter(v => Object.keys(v).length);
}

test('suite-0 frames: protect gives the frame, unprotect the APDU, a changed tag fails', () => {
    const all = vectors('suite0.txt');
    assert.ok(all.length >= 20, `${all.length} vectors`);
    for (const v of all) {
        const title = hexBytes(v.SystemTitle), sc = parseInt(v.SC, 16);
        const frame = dlms.protect(hexBytes(v.APDU), title, v.EK, v.AK,
                                   {securityControl: sc, invocationCounter: parseInt(v.IC, 16)});
        assert.equal(bytesHex(frame), v.Frame);
        // keys as bytes open it as keys as text do
        assert.equal(bytesHex(dlms.unprotect(hexBytes(v.Frame), title, hexBytes(v.EK), hexBytes(v.AK))), v.APDU);
        if (sc & 0x10) {
            const changed = hexBytes(v.Frame);
            changed[changed.length - 1] ^= 1;
            assert.throws(() => dlms.unprotect(changed, title, v.EK, v.AK),
                          {name: 'CipherError', message: 'Deciphering FAILED'});
        }
    }
});

test('GCM vectors with a 96-bit IV: encryption-only frames carry their ciphertext', () => {
    const all = vectors('gcm128.txt').filter(v => v.IV.length === 24 && v.PT);
    assert.ok(all.length >= 10, `${all.length} vectors`);
    for (const v of all) {
        const iv = hexBytes(v.IV);
        const frame = dlms.protect(hexBytes(v.PT), iv.subarray(0, 8), v.Key, v.Key,
                                   {securityControl: 0x20, invocationCounter: Buffer.from(iv.subarray(8)).readUInt32BE()});
        assert.equal(bytesHex(frame.subarray(5)), v.CT);
    }
});

test('RFC 3394 key wrap of 128-bit keys', () => {
    const all = vectors('keywrap.txt').filter(v => v.KeyData && v.KeyData.length === 32 && v.KEK.length === 32);
    assert.ok(all.length >= 2, `${all.length} vectors`);
    for (const v of all) {
        assert.equal(bytesHex(dlms.wrapKey(v.KeyData, v.KEK)), v.Wrapped);
        assert.equal(bytesHex(dlms.wrapKey(hexBytes(v.KeyData), hexBytes(v.KEK))), v.Wrapped);
    }
    assert.throws(() => dlms.wrapKey('0011', '000102030405060708090A0B0C0D0E0F'), RangeError);
});

test('ferrule refuses with its own texts', () => {
    const title = hexBytes('4D4D4D0000BC614E'), ek = '000102030405060708090A0B0C0D0E0F';
    const apdu = hexBytes('C001C100080000010000FF0200');
    const refusals = [
        [() => dlms.protect(apdu, title, ek, 'D0D1D2', {invocationCounter: 1}), 'Wrong assertion'],
        [() => dlms.protect(apdu, title, ek, 'XYZ', {invocationCounter: 1}), 'HexStrToByteStr: Illegal character'],
        [() => dlms.protect(apdu, title, ek, ek, {securityControl: 0, invocationCounter: 1}),
         'Security control selects neither authentication nor encryption'],
        [() => dlms.unprotect(hexBytes('3000'), title, ek, ek), 'Ciphered frame too short'],
        [() => dlms.unprotect(hexBytes('0000000001AA'), title, ek, ek), 'Illegal ciphered frame'],
    ];
    for (const [call, message] of refusals) assert.throws(call, {name: 'CipherError', message});
    assert.throws(() => dlms.protect(apdu, title.subarray(1), ek, ek, {invocationCounter: 1}), RangeError);
    assert.throws(() => dlms.protect(apdu, title, ek, ek, {}), RangeError);   // the counter is the caller's
    assert.throws(() => dlms.protect(apdu, title, ek, ek, {invocationCounter: 2 ** 32}), RangeError);
});
