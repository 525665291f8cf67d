// SPDX-License-Identifier: MIT
// Type declarations of dlms-toolkit-web (dlms.mjs).

/** Bytes as the functions take them. */
export type ByteInput = Uint8Array | ArrayBuffer | ArrayBufferView | number[];

/** A key: 16 bytes, or hexadecimal text of 32 digits (case and spaces do not matter). */
export type Key = ByteInput | string;

/** A failed conversion. */
export class ConversionError extends Error {
    readonly name: 'ConversionError';
    /** 1 for xmlToPdu, 3 for pduToXml and explain. */
    code: 1 | 3;
    /** The library's text, for example "T_Data : illegal Tag 8". */
    message: string;
    /**
     * Where reading stood: for XML the offset of the first character not yet consumed (in the
     * string's characters; in bytes for a Uint8Array), for a PDU the number of bytes consumed.
     * 0 when the failure arose while the output was produced.
     */
    position: number;
}

/** A failed ciphering call or key wrap; message is the library's text, for example "Deciphering FAILED". */
export class CipherError extends Error {
    readonly name: 'CipherError';
}

/**
 * The PDU bytes of an APDU's XML (or of a <Data> value: FF and the value). Throws ConversionError
 * (code 1), TypeError for a text holding a NUL character.
 */
export function xmlToPdu(xml: string | Uint8Array): Uint8Array;

/**
 * The XML text of an APDU's bytes: CR LF between lines, two spaces of indentation per level, no line
 * end after the last line. Bytes after the APDU are ignored. Throws ConversionError (code 3).
 */
export function pduToXml(pdu: ByteInput): string;

/**
 * The XML of `dlms explain`: the converter's text with notes as XML comments after the elements
 * they explain; an exception response is explained from its bytes. Throws ConversionError (code 3).
 */
export function explain(pdu: ByteInput): string;

/**
 * Hexadecimal text as `dlms pdu2xml` reads it (either case; blanks, colons and line ends between
 * bytes; a leading 0x). Throws RangeError for anything else or an odd number of digits.
 */
export function parseHex(text: string): Uint8Array;

/** Upper-case hexadecimal, two digits per byte, no separators. */
export function toHex(bytes: Iterable<number>): string;

export interface ProtectOptions {
    /** The security control byte: 0x30 (default) authenticated and encrypted, 0x10 authenticated, 0x20 encrypted. */
    securityControl?: number;
    /** The invocation counter, 0 to 0xFFFFFFFF. Never use one twice with the same key and system title. */
    invocationCounter: number;
}

/**
 * The ciphered frame of an APDU by security suite 0 (ferrule's Cipher0): security control, invocation
 * counter, body and, with authentication, the 12-byte tag. Throws CipherError with the library's
 * text, RangeError for a system title that is not 8 bytes or a counter out of range.
 */
export function protect(apdu: ByteInput, systemTitle: ByteInput, encryptionKey: Key, authenticationKey: Key,
                        options: ProtectOptions): Uint8Array;

/**
 * The APDU of a ciphered frame, its tag checked (ferrule's DeCipher); systemTitle is that of the party
 * that protected it. Throws CipherError ("Deciphering FAILED" for a wrong tag or key).
 */
export function unprotect(frame: ByteInput, systemTitle: ByteInput, encryptionKey: Key,
                          authenticationKey: Key): Uint8Array;

/** A 16-byte key wrapped under a 16-byte key-encrypting key by RFC 3394: 24 bytes. */
export function wrapKey(key: Key, kek: Key): Uint8Array;

/**
 * The frame inside a glo-, ded- or general-glo-ciphered APDU and the system title a general-glo APDU
 * carries (null otherwise); any other input is taken as a bare frame, as `dlms decipher` does.
 */
export function unwrapCiphered(input: ByteInput): {frame: Uint8Array; systemTitle: Uint8Array | null};

/**
 * A ciphered frame put into its APDU as `dlms cipher --wrap` does: glo or ded take the ciphered tag of
 * the APDU's first byte, general-glo the system title. Throws RangeError when there is no such form.
 */
export function wrapCiphered(kind: 'glo' | 'ded' | 'general-glo', apdu: ByteInput, frame: ByteInput,
                             systemTitle?: ByteInput): Uint8Array;

/** The libraries' version texts, for example {tessera: "tessera 0.1.0", ferrule: "ferrule 0.1.0"}. */
export function version(): {tessera: string; ferrule: string};
