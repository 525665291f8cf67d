// SPDX-License-Identifier: MIT
/*
 * sextant: the client (primary station) side of the DLMS HDLC link layer (IEC 62056-46).
 *
 * The library drives one HDLC link per HDLCContext over a byte channel that belongs to the host: every
 * frame it sends goes to the host's PutBytes callback, every byte it receives comes from the host's
 * GetByte callback. The library opens no port, starts no timer and no thread and takes no lock; all
 * waiting happens inside GetByte, which returns 0 when the host's time-out has run out.
 *
 * Usage:
 *     HDLCLink link = {0};
 *     link.ClientAddress = 0x10; link.ServerAddressSize = 1; link.ServerUpperAddress = 1;
 *     link.PutBytes = put; link.GetByte = get;
 *     HDLCCreateInstance(&link);
 *     HDLCConnect(&link, &result);                        // SNRM / UA
 *     HDLCSendReceive(&link, apdu, n, &response, &result); // one request APDU, one response APDU
 *     HDLCReleaseBuffer(&response);
 *     HDLCDisconnect(&link, &result);                     // DISC
 *     HDLCDestroyInstance(&link);
 *
 * Errors: every export that takes an HDLCResult reports a failure as Code 1 and a zero-terminated
 * English text in Message (at most 40 characters). The texts of the link procedures:
 *   "Put bytes call back not assigned"    PutBytes was NULL at HDLCConnect when a frame is to be sent
 *   "Get byte call back not assigned"     GetByte was NULL at HDLCConnect when a byte is to be received
 *   "No response to SNRM"                 connect: no byte answered the SNRM
 *   "Unexpected response to SNRM frame"   connect: the answer parsed but is not a UA
 *   "Illegal UA data"                     connect: a UA link parameter identifier outside 5 to 8, or a
 *                                         parameter that runs past the end of the UA's information
 *   "Illegal maximum information length"  connect: the server's maximum receive information length
 *                                         is 3 or less (no room for request bytes behind the LLC
 *                                         header E6 E6 00)
 *   "Illegal server address size"         connect: ServerAddressSize is not 1, 2 or 4
 *   "Retry count exceeded"                exchange: more than 3 retries in a row (see HDLCSendReceive)
 *   "Poll limit exceeded"                 exchange: 255 polls in a row brought no I frame
 *   "Unexpected I frame"                  exchange: an I frame arrived before the whole request was sent
 *   "I N(S) synch lost"                   exchange: the I frame's N(S) differs from V(R)
 *   "I N(R) synch lost"                   exchange: the I frame's N(R) differs from V(S)
 *   "RNR synch lost"                      exchange: the RNR's N(R) differs from V(S)
 *   "R synch lost"                        exchange: the RR's N(R) is neither V(S) nor the N(S) of the
 *                                         last I frame built
 *   "Unexpected frame kind"               exchange: an answer that is neither I, RR nor RNR
 *   "LLC prefix missing in Response"      exchange: the response does not begin with E6 E7 00
 *   "Response too long"                   exchange: the response would exceed 2147483647 bytes
 *   "Illegal request length"              HDLCSendReceive: RequestLength is negative
 *   "Request pointer is null"             HDLCSendReceive: Request is NULL with RequestLength > 0
 *   "Response handle pointer is null"     HDLCSendReceive: Response is NULL
 *   "Link record is null"                 any export with a result record: Link is NULL
 *   "Link has no context"                 ... Link->Context is NULL (no HDLCCreateInstance)
 *   "Connect not called on this context"  HDLCSendReceive, HDLCPoll, HDLCDisconnect before the first
 *                                         HDLCConnect on the context (it has no callbacks yet)
 *   "Out of memory"                       an allocation failed; the context stays usable
 *   "Unexpected exception"                a host callback threw a C++ exception through the library
 * The frame texts, reported by HDLCConnect for the UA (during an exchange a refused frame counts as
 * no answer):
 *   "Illegal length " + decimal count     fewer than 3 bytes (the count received), or a frame length
 *                                         field that is not the count received minus 2 (its value)
 *   "Illegal opening flag"                first byte not 0x7E
 *   "Illegal frame type"                  format type not 1010
 *   "Illegal address"                     an address whose bytes never set the extension bit (bit 0)
 *                                         before the frame ends (a frame too short for its addresses)
 *   "Frame too short for its header"      no room left for the control byte, the HCS and the flag
 *   "Illegal frame kind"                  a control byte of no known kind
 *   "Illegal HCS"                         header check sequence wrong
 *   "Illegal FCS"                         frame check sequence wrong
 *   "Illegal closing flag"                last byte (or the byte after the check sequence) not 0x7E
 *
 * Concurrency: calls on one link must not overlap; different links share no state and may be driven
 * from different threads. Callbacks run synchronously on the calling thread and must not call the
 * library's exports for the same link.
 */
#ifndef SEXTANT_H
#define SEXTANT_H

#include <stdint.h>

#if defined(_WIN32)
#if defined(sextant_BUILDING)
#define SEXTANT_API __declspec(dllexport)
#else
#define SEXTANT_API __declspec(dllimport)
#endif
#else
#define SEXTANT_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Sends Count bytes (one whole frame, opening to closing flag) to the server. The bytes belong to the
 * library and are valid only during the call. */
typedef void (*HDLCPutBytesCallback)(const uint8_t *Bytes, int32_t Count);

/* Delivers one received byte into *Byte and returns non-zero, or returns 0 when no byte came within
 * the host's time-out. All waiting of the library happens here. */
typedef int32_t (*HDLCGetByteCallback)(uint8_t *Byte);

/* Told when the link becomes connected (a successful HDLCConnect from the disconnected state) or
 * disconnected (HDLCDisconnect, or HDLCDestroyInstance, from the connected state). */
typedef void (*HDLCStateChangedCallback)(void);

/* The library's state of one link: callbacks and addresses copied at each HDLCConnect, the maximum
 * information length, the sequence numbers V(S) and V(R) and the connected flag. Opaque; created by
 * HDLCCreateInstance and freed by HDLCDestroyInstance. */
typedef struct HDLCContext HDLCContext;

/* The host's record of one link; the host owns it. The four integers are 32 bits; the callbacks and
 * the handle have the platform's pointer size. The library reads the integers and the callbacks at
 * each HDLCConnect (later changes take effect at the next connect) and writes only Context. */
typedef struct HDLCLink {
    int32_t ClientAddress;      /* low 7 bits sent, as a one-byte address */
    int32_t ServerAddressSize;  /* bytes of the server address on the wire: 1, 2 or 4 */
    int32_t ServerUpperAddress; /* low 14 bits sent with size 4, low 7 bits with sizes 1 and 2 */
    int32_t ServerLowerAddress; /* as the upper address; not sent with size 1 */
    HDLCPutBytesCallback PutBytes;
    HDLCGetByteCallback GetByte;
    HDLCStateChangedCallback StateChanged; /* may be NULL */
    HDLCContext *Context;                  /* written by HDLCCreateInstance, cleared by
                                              HDLCDestroyInstance */
} HDLCLink;

/* The result record, owned by the caller. Code 0 success, 1 failure; Message holds the zero-terminated
 * error text when Code is 1 (see the list above). */
typedef struct HDLCResult {
    int32_t Code;
    char Message[256];
} HDLCResult;

/* A library-owned buffer holding one response APDU; read it with HDLCBufferData and HDLCBufferSize,
 * give it back with HDLCReleaseBuffer. */
typedef struct HDLCBufferRec *HDLCBuffer;

/* Creates a disconnected context, stores its handle in Link->Context and returns it. Returns NULL (and
 * writes nothing) when Link is NULL; returns NULL and sets Link->Context to NULL when memory runs out.
 * Link->Context is overwritten unread: destroy a previous context first, or it is lost. */
SEXTANT_API HDLCContext *HDLCCreateInstance(HDLCLink *Link);

/* Disconnects first when the context is connected (a DISC through the callbacks copied at the last
 * connect, StateChanged once; every failure there is dropped), frees the context and sets
 * Link->Context to NULL. Does nothing when Link or Link->Context is NULL. */
SEXTANT_API void HDLCDestroyInstance(HDLCLink *Link);

/* Copies PutBytes, GetByte, StateChanged, the client address and the server address (upper, lower,
 * size) from Link into the context, sends an SNRM (proposing no parameters) and reads the UA. The
 * UA's link parameter 6 (the server's maximum receive information length, default 128) becomes the
 * largest information field sent, counting the LLC header; a value above what the 11-bit frame
 * length can carry is lowered so that every frame's length field stays within 2047 bytes (2039 minus
 * the server address size). Resets V(S) and V(R) to 0; calls StateChanged when the link was
 * disconnected. A connect on a connected link runs the whole procedure again without StateChanged.
 * On success Code is 0 and Message empty. On failure Code is 1; the connected flag, the sequence
 * numbers and the maximum information length keep their previous values. Does nothing when Result is
 * NULL. */
SEXTANT_API void HDLCConnect(HDLCLink *Link, HDLCResult *Result);

/* Sends a DISC and ignores the answer (UA, DM or none) and every failure of sending or receiving;
 * then marks the context disconnected and calls StateChanged when it was connected. Cannot fail: the
 * result record is left untouched, except that a NULL Link, a link without context or a context
 * never connected is reported as Code 1 (Result may be NULL; then nothing is reported). */
SEXTANT_API void HDLCDisconnect(HDLCLink *Link, HDLCResult *Result);

/* Sends an RR with N(R) = V(R) and ignores the answer. Writes Result only on failure (missing
 * callbacks, or the misuse errors above). Does nothing when Result is NULL. Neither checks nor
 * changes the connected flag. */
SEXTANT_API void HDLCPoll(HDLCLink *Link, HDLCResult *Result);

/* Exchanges one request APDU (the bare xDLMS or ACSE APDU, RequestLength bytes) for one response
 * APDU. The request goes out behind E6 E6 00, cut into I frames no larger than the negotiated
 * maximum; the response is gathered from the server's I frames and handed out without its E6 E7 00.
 * An empty request (RequestLength 0, Request may then be NULL) sends no I frame at all: the exchange
 * starts at once with the RR that asks the server for its response. Silence or a damaged answer is met by an RR poll, an RR naming the last I frame's N(S)
 * by sending that frame again; more than 3 retries in a row fail with "Retry count exceeded" (a
 * retransmission counts 2, a poll 1). A server that keeps answering polls with RNR, or with RR but
 * never an I frame, fails the exchange with "Poll limit exceeded" once 255 RR polls in a row have
 * brought no I frame (each poll is one round trip through PutBytes and GetByte).
 * Sets Code 0 and an empty Message first. On success stores a new buffer handle at *Response (the
 * caller releases it with HDLCReleaseBuffer; a previous handle there is overwritten, not released).
 * On failure Code is 1, *Response keeps its previous value and nothing is handed out; V(S) and V(R)
 * keep the values they reached. Neither checks nor changes the connected flag. Does nothing when
 * Result is NULL. */
SEXTANT_API void HDLCSendReceive(HDLCLink *Link, const uint8_t *Request, int32_t RequestLength,
                                 HDLCBuffer *Response, HDLCResult *Result);

/* 1 when the context is connected, else 0 (also for a NULL Link or a link without context). */
SEXTANT_API int32_t HDLCState(HDLCLink *Link);

/* The buffer's bytes, valid until the buffer is released. NULL for a NULL handle; for an empty
 * buffer a non-NULL pointer that must not be read. */
SEXTANT_API const uint8_t *HDLCBufferData(HDLCBuffer Buffer);

/* The number of bytes in the buffer; 0 for a NULL handle. */
SEXTANT_API int32_t HDLCBufferSize(HDLCBuffer Buffer);

/* Frees *Buffer when it is set and sets *Buffer to NULL; does nothing for a NULL pointer or a NULL
 * handle, so releasing the same variable twice is harmless. */
SEXTANT_API void HDLCReleaseBuffer(HDLCBuffer *Buffer);

/* The library's version text, "sextant " followed by the version number (for example
 * "sextant 0.1.0"); constant, owned by the library. */
SEXTANT_API const char *HDLCVersion(void);

#ifdef __cplusplus
}
#endif

#endif /* SEXTANT_H */
