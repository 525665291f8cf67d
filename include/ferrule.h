// SPDX-License-Identifier: MIT
/*
 * ferrule: DLMS/COSEM security suite 0 ciphering (AES-128-GCM with a 12-byte tag) and AES key wrap.
 *
 * Usable from C99 and C++. The library keeps no per-connection state and allocates nothing for the
 * caller: every output goes into a buffer the caller owns, with an in/out size. The ciphering calls
 * return nothing; their outcome is in the CipherResult record the caller passes in. No exception and
 * no signal leaves an exported function.
 *
 * The ciphered frame (what a glo- or ded-ciphered APDU carries after its tag and length):
 *
 *     SC (1) | IC (4, most significant byte first) | body (n) | tag (12, only when SC & 0x10)
 *
 * SC is the security control byte: bit 4 (0x10) selects authentication, bit 5 (0x20) encryption; the
 * other bits are copied unchanged into the frame and into the additional authenticated data. The GCM
 * initialisation vector is the 8-byte system title followed by IC. The additional authenticated data is
 * SC || AK || APDU with authentication only, SC || AK with authentication and encryption, and empty with
 * encryption only. The body is the APDU in clear (authentication only) or its ciphertext; n is always
 * the APDU's length.
 *
 * Keys (EK, the AES key, and AK, authenticated only) cross the boundary as NUL-terminated hexadecimal
 * text: upper or lower case digits, spaces skipped anywhere (also between the two digits of a byte), a
 * final single digit dropped. Any other character fails with "HexStrToByteStr: Illegal character"; a text
 * that does not give exactly 16 bytes fails with "Wrong assertion". Key bytes and key schedules are
 * wiped before each call returns.
 *
 * Error texts in CipherResult.Message:
 *   "Wrong assertion"                      a key text does not give exactly 16 bytes
 *   "HexStrToByteStr: Illegal character"   a key text holds a character other than a hex digit or space
 *   "CipheredFrame buffer too small"       Cipher0/Cipher: the frame is longer than *CipheredFrameSize
 *   "Deciphering FAILED"                   DeCipher: the received tag differs from the computed one
 *   "APDU buffer too small"                DeCipher: the APDU is longer than *ApduSize
 *   "Illegal ciphered frame"               DeCipher: the frame's SC selects neither authentication nor
 *                                          encryption
 *   "Ciphered frame too short"             DeCipher: fewer than 5 bytes (no complete security header),
 *                                          or fewer than 17 with authentication selected (no tag)
 *   "Security control selects neither authentication nor encryption"
 *                                          Cipher0/Cipher: SC & 0x30 is 0; such a frame would carry no
 *                                          APDU, so it is refused
 *   "Invocation counter exhausted"         Cipher: the last counter handed out is 0xFFFFFFFF
 *   "Clock unavailable"                    Cipher: the local time could not be read
 *   "Null pointer argument"                a pointer that must be read or written is NULL (a NULL data
 *                                          pointer is accepted with a length of 0, a NULL output buffer
 *                                          with a capacity of 0)
 *   "Negative APDU length"                 Cipher0/Cipher: ApduLength < 0
 *   "Negative frame length"                DeCipher: FrameLength < 0
 *   "Out of memory"                        a temporary copy for overlapping buffers could not be made
 *   "Internal error"                       an unexpected failure inside the library (not expected to occur)
 *
 * Checks run in this order: NULL pointers and negative lengths, the characters of the key texts (EK,
 * then AK), the key lengths, the frame layout (DeCipher) or the security control byte (Cipher0/Cipher),
 * the tag, the buffer capacity.
 *
 * Input and output buffers may overlap (the call then works on a private copy of the input).
 * Cipher0, DeCipher, FerruleVersion and MakeWrappedKey share no state and may run in parallel; Cipher
 * may run in parallel with anything, its counter is updated atomically.
 */
#ifndef FERRULE_H
#define FERRULE_H

#include <stdint.h>

#if defined(_WIN32)
#if defined(ferrule_BUILDING)
#define FERRULE_API __declspec(dllexport)
#else
#define FERRULE_API __declspec(dllimport)
#endif
#else
#define FERRULE_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/*
 * The outcome of a ciphering call; owned by the caller, 257 bytes, no padding.
 *   Success  set to 0 as the first action of every call, to 1 only when the output was delivered.
 *   Message  on failure: the error text, copied as exactly 256 characters (a shorter text is followed by
 *            zero bytes, a text of 256 characters or more has no terminating zero). On success Message
 *            is not touched.
 * On failure the output buffer and the size value are left untouched.
 */
typedef struct CipherResult {
    uint8_t Success;
    char Message[256];
} CipherResult;

/*
 * Protects an APDU with the invocation counter chosen by the caller.
 *   SecurityControl    the security control byte (only the low 8 bits are used); SC & 0x30 must not be 0
 *   Apdu, ApduLength   the unprotected APDU (ApduLength >= 0; Apdu may be NULL when ApduLength is 0)
 *   SystemTitle        8 bytes, the system title of the protecting party
 *   EncryptionKey      EK as hex text (see above)
 *   AuthenticationKey  AK as hex text
 *   CipheredFrame      output buffer for the ciphered frame (5 + ApduLength bytes, plus 12 with
 *                      authentication)
 *   CipheredFrameSize  in: capacity of CipheredFrame; out (on success only): bytes written. A capacity
 *                      equal to the frame's length fits.
 *   Result             the outcome; if NULL the call does nothing
 *   InvocationCounter  written into the security header and the initialisation vector. Cipher0 neither
 *                      reads nor changes the counter that Cipher keeps.
 * Never use the same counter twice with the same EK and system title: GCM loses all protection.
 */
FERRULE_API void Cipher0(int32_t SecurityControl, const uint8_t *Apdu, int32_t ApduLength,
                         const uint8_t *SystemTitle, const char *EncryptionKey, const char *AuthenticationKey,
                         uint8_t *CipheredFrame, uint32_t *CipheredFrameSize, CipherResult *Result,
                         uint32_t InvocationCounter);

/*
 * As Cipher0, with the invocation counter taken from the local clock: five times the seconds since
 * 2011-04-07 00:00:00 local time, computed in double precision and truncated (before that date the clock
 * gives 0; from 2038-06-26 01:17:39 on, when the value no longer fits 32 bits, it gives 0xFFFFFFFF). If
 * that value is not greater than the last counter Cipher handed out, the last counter + 1 is used. The
 * counter is strictly increasing over all Cipher calls while the library stays loaded, also when calls
 * fall within one second, when the clock is set back and when threads call at the same moment (an
 * atomic compare-and-swap; no two calls ever receive the same counter). It never wraps: once
 * 0xFFFFFFFF was handed out, Cipher fails with "Invocation counter exhausted". The counter is taken
 * before the protection runs (after the NULL and length checks), so a call that then fails has used it
 * up. The counter starts at 0 when the library is loaded and is not saved.
 */
FERRULE_API void Cipher(int32_t SecurityControl, const uint8_t *Apdu, int32_t ApduLength,
                        const uint8_t *SystemTitle, const char *EncryptionKey, const char *AuthenticationKey,
                        uint8_t *CipheredFrame, uint32_t *CipheredFrameSize, CipherResult *Result);

/*
 * Checks and opens a ciphered frame.
 *   CipheredFrame, FrameLength  the frame, beginning with SC (FrameLength >= 0)
 *   SystemTitle                 8 bytes, the system title of the party that protected the frame
 *   EncryptionKey               EK as hex text
 *   AuthenticationKey           AK as hex text
 *   ApduBuffer                  output buffer for the unprotected APDU (FrameLength - 5 bytes, less 12
 *                               with authentication)
 *   ApduSize                    in: capacity of ApduBuffer; out (on success only): bytes written
 *   Result                      the outcome; if NULL the call does nothing
 * The received IC is not compared with any earlier counter (replay detection is the caller's). With
 * authentication selected the tag is checked in constant time before anything is written: a frame whose
 * tag fails reports "Deciphering FAILED" whatever the buffer size and writes nothing to ApduBuffer. With
 * encryption only there is no tag: a changed ciphertext byte changes the APDU and is not detected.
 */
FERRULE_API void DeCipher(const uint8_t *CipheredFrame, int32_t FrameLength, const uint8_t *SystemTitle,
                          const char *EncryptionKey, const char *AuthenticationKey, uint8_t *ApduBuffer,
                          uint32_t *ApduSize, CipherResult *Result);

/* The library's version text ("ferrule " and the version number), owned by the library: do not change
 * or free it. */
FERRULE_API const char *FerruleVersion(void);

/*
 * Wraps a 128-bit key under a 128-bit key-encrypting key by the AES key wrap of RFC 3394 (default
 * initial value A6A6A6A6A6A6A6A6).
 *   KeyData            16 bytes, the key to be wrapped
 *   Kek                16 bytes, the key-encrypting key
 *   WrappedKey         output, 24 bytes
 *   WrappedKeyLength   must be 24
 * Returns 0 when the 24 bytes were written, 1 when the call was refused ("Wrong assertion": the length
 * is not 24, or a pointer is NULL); WrappedKey is then untouched. Deterministic: the same inputs always
 * give the same 24 bytes.
 */
FERRULE_API int32_t MakeWrappedKey(const uint8_t *KeyData, const uint8_t *Kek, uint8_t *WrappedKey,
                                   int32_t WrappedKeyLength);

#ifdef __cplusplus
}
static_assert(sizeof(CipherResult) == 257, "CipherResult spans 257 bytes");
#endif

#endif /* FERRULE_H */
