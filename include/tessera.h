// SPDX-License-Identifier: MIT
/*
 * tessera.h - the DLMS/COSEM APDU converter (XML text <-> encoded bytes).
 *
 * libtessera converts one application protocol data unit (APDU) between the
 * converter's XML dialect and its A-XDR/BER encoding. It also converts a single
 * Data value on its own: the byte 0xFF followed by the encoded Data stands for
 * the XML element <Data> holding the value.
 *
 * The header compiles as C99 and as C++. Every export is thread-safe: the
 * library keeps no state between calls, so any number of threads may convert
 * at the same time. A buffer handle belongs to the caller that received it.
 *
 * Usage:
 *     TConversionResult r;
 *     TOutputBuffer out;
 *     XmlToPdu("<Data>\r\n  <Unsigned Value=\"05\" />\r\n</Data>", &out, &r);
 *     if (r.Code == 0) {
 *         use(TesseraBufferData(out), TesseraBufferSize(out));   // FF 11 05
 *         TesseraReleaseBuffer(&out);
 *     } else {
 *         report(r.Message, r.Position);
 *     }
 *
 * Protected APDUs: the converter carries the glo- and ded-ciphered APDUs,
 * general-glo-ciphering, general-ded-ciphering, general-ciphering (with its
 * key information) and general-signing, but checks nothing in them. It
 * neither deciphers nor verifies a GCM tag or a signature; system titles,
 * invocation counters, ciphered content and signatures pass as opaque bytes.
 * A successful conversion says nothing about authenticity or integrity: the
 * host verifies with ferrule (DeCipher) or its own signature code.
 *
 * Choices made by this implementation:
 *   - Nesting bound: elements that hold other elements (the APDU choice, each
 *     Data value, array, structure, compact array and type description, and
 *     every record or list of later APDUs) nest at most TESSERA_MAX_DEPTH (256)
 *     levels deep, counted the same way in both directions. A Data value at
 *     the top takes two levels (the APDU choice and the value) and each array
 *     or structure in it two more (the container and the Data value of its
 *     items), so 127 arrays or structures nested in one another convert (real
 *     meters send three or four). Deeper input fails
 *     with the usual code (1 or 3), the text "Nesting deeper than 256 levels"
 *     and the reading position at that point; it never exhausts the stack.
 *   - Memory exhaustion inside a conversion becomes a failure with the usual
 *     code, the text "Out of memory" and the position of any other failure
 *     (where reading stood, or 0 while the output was being produced). The
 *     copy of the PDU that PduToXml makes reports, as every failure to copy
 *     it, "TStringWrapper: malloc failed, DataSize=<PduLength>" (code 3,
 *     position 0). Any other unexpected failure reports "Internal error".
 *   - Bad arguments: a null Result makes the call only set the caller's
 *     handle variable to null, when Buffer is given, and convert nothing
 *     (there is nowhere to report). Otherwise, with position 0:
 *     a null Buffer fails with "Null output handle pointer"; XmlToPdu with a
 *     null XmlText fails with code 1 and "Null XML text"; PduToXml with a
 *     negative PduLength fails with code 3 and "Negative PDU length", with a
 *     null Pdu and a non-zero PduLength with code 3 and "Null PDU pointer".
 *     A null Pdu with PduLength 0 is an empty PDU ("TStringWrapper: No more
 *     bytes", position 0).
 *   - A Position beyond 2147483647 (in a text of more than 2 GiB) is reported
 *     as 2147483647. An output that would not fit the 32-bit size fails with
 *     position 0: "PDU longer than 2147483647 bytes" or "XML text longer than
 *     2147483646 bytes".
 *   - A Qty attribute holds up to eight hexadecimal digits read as a signed
 *     32-bit count (the low 32 bits of a longer text): Qty="FFFFFFFF" announces
 *     -1 items, and the count failure says so ("ExpectedQty=-1").
 *   - An enumeration value longer than 80 characters is compared, and shown
 *     in the failure text, by its first 80 characters.
 *   - Association and release APDUs (AARQ, AARE, RLRQ, RLRE), read from
 *     bytes: every BER length (of the record, of each explicit wrapper, of
 *     the octet string around user information) may take the long forms
 *     81 nn and 82 nn nn, and must agree with what it holds; otherwise the
 *     failure "<class>: length <n> of tag <tag> disagrees with its contents
 *     of <m> bytes" (numbers in decimal, for instance "T_AssociationRequest:
 *     length 8 of tag 161 disagrees with its contents of 9 bytes"). Bytes
 *     after the record's length are ignored, as after every other APDU.
 *     A record that lacks a field its XML needs (the application context
 *     name; for the AARE also the result and the result source diagnostic)
 *     fails when the XML is written, with position 0 and the encoder's text
 *     "Field <name> missing".
 *   - User information holds any APDU of the top-level choice, in both
 *     directions (in XML: the element of any APDU where the AARQ or AARE
 *     allows its user information).
 *   - BER bit strings (protocol version, ACSE requirements, conformance)
 *     have a single length octet: a text of more than 1008 bits fails at
 *     encoding, and a length octet above 127 on reading, with "BERBitString:
 *     more than 126 contents octets"; an unused-bits octet above 7 before
 *     contents fails with "BERBitString: unused bits <n> above 7".
 *   - TesseraBufferData and TesseraBufferSize given a null handle return a
 *     null pointer and 0.
 *   - TesseraVersion returns "tessera <major>.<minor>.<patch>".
 */
#ifndef TESSERA_H
#define TESSERA_H

#include <stdint.h>

#if defined(_WIN32)
#if defined(tessera_BUILDING)
#define TESSERA_API __declspec(dllexport)
#else
#define TESSERA_API __declspec(dllimport)
#endif
#else
#define TESSERA_API __attribute__((visibility("default")))
#endif

/* The deepest element nesting a conversion accepts, in either direction. */
#define TESSERA_MAX_DEPTH 256

#ifdef __cplusplus
extern "C" {
#endif

/*
 * The result record of both conversions, owned by the caller (264 bytes).
 *   Code     0 on success; 1 when XmlToPdu failed; 3 when PduToXml failed.
 *   Message  the error text, NUL-terminated, at most 255 characters (longer
 *            texts are cut). Written only on failure.
 *   Position where reading stood when the failure arose: for XmlToPdu the
 *            offset in characters from the start of the text of the first
 *            character not yet consumed; for PduToXml the number of PDU bytes
 *            consumed. 0 when the failure arose while the output was being
 *            produced. Written only on failure.
 * Both conversions set Code to 0 first; on success Message and Position keep
 * whatever the caller left in them.
 */
typedef struct TConversionResult {
    int32_t Code;
    char Message[256];
    int32_t Position;
} TConversionResult;

/*
 * Opaque handle to an output byte string allocated by the library. The host
 * reads it with TesseraBufferData/TesseraBufferSize and frees it with
 * TesseraReleaseBuffer. The library never frees a handed-out buffer itself.
 */
typedef struct TesseraBuffer *TOutputBuffer;

/*
 * Converts XML text into PDU bytes.
 *   XmlText  NUL-terminated 8-bit text; read in place, never modified; the
 *            caller keeps it. Text after the APDU's end tag is ignored.
 *   Buffer   the caller's handle variable: set to null at entry and to the new
 *            buffer (the PDU bytes) only on success.
 *   Result   filled as described at TConversionResult (failure code 1).
 * On failure nothing stays allocated and *Buffer stays null.
 */
TESSERA_API void XmlToPdu(const char *XmlText, TOutputBuffer *Buffer, TConversionResult *Result);

/*
 * Converts PDU bytes into XML text.
 *   Pdu        the APDU bytes; copied once, the caller keeps them. Bytes after
 *              the end of the APDU are ignored.
 *   PduLength  number of bytes at Pdu (must not be negative).
 *   Buffer     the caller's handle variable: set to null at entry and to the
 *              new buffer only on success. The buffer holds the XML text:
 *              lines separated by CR LF, two spaces of indentation per level,
 *              no line end after the last line; a NUL follows the last
 *              character and is not counted in TesseraBufferSize.
 *   Result     filled as described at TConversionResult (failure code 3).
 * On failure nothing stays allocated and *Buffer stays null.
 */
TESSERA_API void PduToXml(const uint8_t *Pdu, int32_t PduLength, TOutputBuffer *Buffer,
                          TConversionResult *Result);

/* Pointer to the first byte of a delivered, not yet released buffer (null for a null handle). */
TESSERA_API const uint8_t *TesseraBufferData(TOutputBuffer Handle);

/* Number of bytes in a delivered, not yet released buffer (0 for a null handle). */
TESSERA_API int32_t TesseraBufferSize(TOutputBuffer Handle);

/*
 * Frees the buffer named by *HandlePointer and sets *HandlePointer to null.
 * (The calling thread may keep the memory of one small buffer, at most 1 KiB,
 * for the next conversion it makes; it is freed when the thread ends.)
 * A variable that already holds null is accepted: nothing happens. A null
 * HandlePointer is accepted too. A handle must not be released twice, nor
 * used by one thread while another releases it.
 */
TESSERA_API void TesseraReleaseBuffer(TOutputBuffer *HandlePointer);

/* A constant NUL-terminated version text, the same on every call; never freed. */
TESSERA_API const char *TesseraVersion(void);

#ifdef __cplusplus
}
#endif

#endif /* TESSERA_H */
