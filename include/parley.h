// SPDX-License-Identifier: MIT
/*
 * parley: a whole DLMS/COSEM client conversation with one meter behind one C interface.
 *
 * A session owns the transport (serial line, TCP, or the host's own send/receive callbacks), the link
 * (HDLC through libsextant, or the IEC 62056-47 wrapper), the application association (AARQ/AARE with
 * no, low or HIGH_SECURITY_GMAC authentication, the meter's answer to the challenge verified), glo-
 * ciphering through libferrule with invocation counters that are never sent twice, data blocks in both
 * directions, the negotiated maximum PDU size, and the release. Requests and values cross the boundary
 * in the XML dialect of libtessera, which converts them; parley reaches the three libraries only
 * through their public C interfaces.
 *
 * Usage:
 *     ParleySettings settings;
 *     ParleyDefaultSettings(&settings);
 *     settings.Transport = PARLEY_TRANSPORT_TCP; settings.Host = "10.0.0.5"; settings.Port = 4059;
 *     settings.Framing = PARLEY_FRAMING_WRAPPER;
 *     ParleyResult result;
 *     ParleySession *session = ParleyCreate(&settings, &result);   // checks the settings, opens nothing
 *     ParleyOpen(session, &result);                                // transport, link, association
 *     ParleyItem clock = {8, {0, 0, 1, 0, 0, 255}, 2};
 *     ParleyReply *reply = NULL;
 *     ParleyGet(session, &clock, NULL, &reply, &result);
 *     puts(ParleyReplyValue(reply, 0));                            // <Data> ... </Data>
 *     ParleyReleaseReply(&reply);
 *     ParleyRelease(session, &result);                             // RLRQ/RLRE
 *     ParleyDestroy(&session);                                     // closes the link and the transport
 *
 * Errors: every call that can fail takes a ParleyResult. Code is 0 on success, else one of the
 * categories of ParleyCode, which a program can switch on; Detail and Value refine it (see ParleyCode);
 * Message is an English text for a person, naming what failed (never a key or password).
 *
 * Threads: one session is used by one thread at a time; different sessions share no state and run
 * in parallel (the HDLC callbacks of libsextant are routed per thread). Callbacks run on the calling
 * thread, synchronously, and must not call parley for the same session.
 *
 * Time: every wait is bounded. FirstByteTimeoutMs bounds the wait for the first byte of an answer,
 * InterByteTimeoutMs each further byte, CallTimeoutMs a whole call (ParleyOpen, ParleyGet, ...), and
 * SessionTimeoutMs everything from ParleyOpen on; each transport, the wrapper included, honours all
 * four. A time-out is reported as PARLEY_TRANSPORT with Detail PARLEY_TRANSPORT_TIMEOUT.
 *
 * Invocation counters (ciphering and HLS-GMAC): from the host's ReserveCounter callback, or from the
 * built-in file store. The file holds one line per system title and key pair: the title in
 * hexadecimal, a fingerprint of the keys (a GMAC tag of a fixed text, never a key) and the last
 * counter reserved, in decimal, each line ending in a line feed. Rules of the store:
 *   - only "file not found" means a new, empty store; any other failure to open or read it, and any
 *     line that does not parse (a damaged number, a cut line), fails ParleyOpen before a frame leaves;
 *   - each counter is written to a temporary file, synced, renamed over the store and the folder
 *     synced before the counter is sent; the store has mode 0600;
 *   - no folder is created, except the default state folder ($XDG_STATE_HOME/dlms, else
 *     ~/.local/state/dlms, mode 0700);
 *   - processes and threads take turns through a lock file beside the store ("<store>.lock");
 *     temporary files left by a process killed while writing ("<store>.tmp.<pid>") are removed;
 *   - when the meter reports the counter it expects (an invocation-counter error), the store records
 *     it, so the next session starts there.
 *
 * Limits: MaxResponseBytes (default 16 MiB) bounds a response, joined data blocks included; beyond it
 * the call fails with PARLEY_LIMIT. A request longer than the meter's negotiated maximum receive PDU
 * is sent in blocks when the meter's conformance allows it (Set, Action), else refused with
 * PARLEY_LIMIT before anything is sent.
 */
#ifndef PARLEY_H
#define PARLEY_H

#include <stdint.h>

#if defined(_WIN32)
#if defined(parley_BUILDING)
#define PARLEY_API __declspec(dllexport)
#else
#define PARLEY_API __declspec(dllimport)
#endif
#else
#define PARLEY_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The error categories of ParleyResult.Code. */
typedef enum ParleyCode {
    PARLEY_OK = 0,
    PARLEY_BAD_ARGUMENT = 1,       /* a setting or argument is wrong; nothing was sent */
    PARLEY_TRANSPORT = 2,          /* Detail: PARLEY_TRANSPORT_OPEN, _DROPPED or _TIMEOUT */
    PARLEY_LINK = 3,               /* the HDLC link failed (connect refused, sequence lost, ...) */
    PARLEY_ASSOCIATION_REFUSED = 4,/* Detail: the AARE's result (1 permanent, 2 transient); Value:
                                      the diagnostic, 0x100 + n from the ACSE service user, 0x200 + n
                                      from the service provider; Message names both */
    PARLEY_ACCESS_REFUSED = 5,     /* Detail: the data-access-result or action-result of the first
                                      refused item; the reply is handed out with every item's result */
    PARLEY_SECURITY = 6,           /* Detail: PARLEY_SECURITY_TAG, _COUNTER, _AUTHENTICATION,
                                      _COUNTER_STORE, _UNPROTECTED; for _COUNTER Value is the counter
                                      the meter expects when it said so (else 0) */
    PARLEY_PROTOCOL = 7,           /* a malformed or unexpected reply, or an exception response */
    PARLEY_LIMIT = 8               /* a size limit: response too long, request too long for the meter,
                                      invocation counters used up */
} ParleyCode;

enum {
    PARLEY_TRANSPORT_OPEN = 1,    /* the port or connection could not be opened */
    PARLEY_TRANSPORT_DROPPED = 2, /* the peer closed the line, or writing or reading failed */
    PARLEY_TRANSPORT_TIMEOUT = 3  /* no byte, or not the whole answer, in time */
};

enum {
    PARLEY_SECURITY_TAG = 1,            /* a ciphered reply failed its tag check */
    PARLEY_SECURITY_COUNTER = 2,        /* the meter refused our invocation counter, or replayed its own */
    PARLEY_SECURITY_AUTHENTICATION = 3, /* HLS-GMAC: the meter refused our answer, or its answer is wrong */
    PARLEY_SECURITY_COUNTER_STORE = 4,  /* the counter store cannot be read or written */
    PARLEY_SECURITY_UNPROTECTED = 5     /* a reply that must be ciphered came plain or without a tag */
};

/* The outcome of a call; owned by the caller. Every call sets all fields. */
typedef struct ParleyResult {
    int32_t Code;   /* ParleyCode */
    int32_t Detail; /* see ParleyCode */
    uint32_t Value; /* see ParleyCode */
    char Message[256]; /* zero-terminated; empty on success */
} ParleyResult;

typedef enum ParleyTransportKind {
    PARLEY_TRANSPORT_SERIAL = 0,   /* Device, Baud, CharacterFormat */
    PARLEY_TRANSPORT_TCP = 1,      /* Host (a name, IPv4 or IPv6 address), Port */
    PARLEY_TRANSPORT_CALLBACKS = 2 /* Send and Receive of the host */
} ParleyTransportKind;

typedef enum ParleyFraming {
    PARLEY_FRAMING_HDLC = 0,   /* HDLC (libsextant) */
    PARLEY_FRAMING_WRAPPER = 1 /* the wrapper: wPorts are the client address and the upper server address */
} ParleyFraming;

typedef enum ParleyAuthentication {
    PARLEY_AUTH_NONE = 0,
    PARLEY_AUTH_LOW = 1,     /* LOW_SECURITY with Password */
    PARLEY_AUTH_HLS_GMAC = 2 /* HIGH_SECURITY_GMAC with SystemTitle, EncryptionKey, AuthenticationKey */
} ParleyAuthentication;

/* Host transport: writes Count bytes; returns 0 when all were written, non-zero when the line failed. */
typedef int32_t (*ParleySendCallback)(void *Context, const uint8_t *Bytes, int32_t Count);
/* Host transport: waits at most TimeoutMs for bytes and stores up to Capacity of them; returns the
 * number stored, 0 when none came in time, a negative number when the line is closed or failed. */
typedef int32_t (*ParleyReceiveCallback)(void *Context, uint8_t *Buffer, int32_t Capacity, int32_t TimeoutMs);
/* Host counter source: stores the next invocation counter to send for SystemTitle (8 bytes) in
 * *Counter, never the same twice, recorded durably before it returns; returns 0, or non-zero when
 * no counter can be given (the call then fails with PARLEY_SECURITY_COUNTER_STORE). */
typedef int32_t (*ParleyReserveCounterCallback)(void *Context, const uint8_t *SystemTitle, uint32_t *Counter);
/* Host counter source: the meter expects Expected or higher next. May be NULL. */
typedef void (*ParleyCounterExpectedCallback)(void *Context, const uint8_t *SystemTitle, uint32_t Expected);

typedef enum ParleyTraceKind {
    PARLEY_TRACE_FRAME_OUT = 0, /* bytes written to the line: one HDLC frame, or one wrapped APDU */
    PARLEY_TRACE_FRAME_IN = 1,  /* bytes read from the line: one HDLC frame, or one wrapped APDU (or
                                   what came of it before a failure) */
    PARLEY_TRACE_APDU_OUT = 2,  /* a request APDU before ciphering */
    PARLEY_TRACE_APDU_IN = 3    /* a response APDU after deciphering */
} ParleyTraceKind;

/* One trace event. Bytes (and Mask) are valid during the call only. A password inside the bytes is
 * replaced by '*' characters (0x2A), and so are the frame check bytes of the frame that carried it;
 * Mask then points to Size flags, non-zero for each byte so replaced (else Mask is NULL). */
typedef struct ParleyTraceEvent {
    int32_t Kind;              /* ParleyTraceKind */
    int64_t MonotonicNs;       /* CLOCK_MONOTONIC, nanoseconds */
    int64_t WallClockNs;       /* CLOCK_REALTIME, nanoseconds since 1970 (for captures) */
    const uint8_t *Bytes;
    int32_t Size;
    const uint8_t *Mask;
} ParleyTraceEvent;
typedef void (*ParleyTraceCallback)(void *Context, const ParleyTraceEvent *Event);
/* Progress of a long response: the bytes received for the current call so far and the data blocks
 * joined so far. Called after every frame or wrapped APDU received. */
typedef void (*ParleyProgressCallback)(void *Context, int64_t Bytes, int32_t Blocks);

/* The settings of a session, copied by ParleyCreate (strings included); fill it with
 * ParleyDefaultSettings first, then change what differs. */
typedef struct ParleySettings {
    int32_t Transport;           /* ParleyTransportKind; default PARLEY_TRANSPORT_SERIAL */
    int32_t Framing;             /* ParleyFraming; default PARLEY_FRAMING_HDLC */
    const char *Device;          /* serial: the device path */
    int32_t Baud;                /* serial: 300 to 230400; default 9600 */
    const char *CharacterFormat; /* serial: data bits 7|8, parity N|E|O, stop bits 1|2; default "8N1" */
    const char *Host;            /* TCP: host name or address (IPv6 without brackets) */
    int32_t Port;                /* TCP: 1 to 65535 */
    ParleySendCallback Send;     /* callbacks transport */
    ParleyReceiveCallback Receive;
    void *TransportContext;

    int32_t ClientAddress;       /* 0 to 127; default 16 (public client) */
    int32_t ServerUpperAddress;  /* default 1 */
    int32_t ServerLowerAddress;  /* default 0 */
    int32_t ServerAddressSize;   /* HDLC: 1, 2 or 4; 0 (default) picks the smallest that holds both */

    int32_t Authentication;      /* ParleyAuthentication; default PARLEY_AUTH_NONE */
    const uint8_t *Password;     /* LOW: the secret, PasswordLength bytes */
    int32_t PasswordLength;
    int32_t Ciphered;            /* non-zero: context LN_WITH_CIPHERING, every xDLMS APDU glo-ciphered
                                    (security control 30: authenticated and encrypted) */
    uint8_t SystemTitle[8];      /* the client's system title (ciphering and HLS-GMAC) */
    const char *EncryptionKey;   /* EK and AK as 32 hexadecimal digits */
    const char *AuthenticationKey;
    uint32_t ProposedConformance;/* the conformance bits proposed, bit 0 of the block = 0x800000;
                                    default: block transfer with get, set and action, get, set,
                                    selective access, action, multiple references */
    int32_t ProposedMaxPdu;      /* the client's maximum receive PDU size, 64 to 65535; default 65535 */
    uint8_t InvokeId;            /* invoke-id-and-priority byte of the requests; default 0xC1 */

    const char *CounterFile;     /* the file store; NULL or "": the default state folder's
                                    invocation-counters file */
    ParleyReserveCounterCallback ReserveCounter; /* when set, used instead of the file store */
    ParleyCounterExpectedCallback CounterExpected;
    void *CounterContext;
    uint32_t CounterFloor;       /* the lowest counter to send; default 0 */

    int32_t FirstByteTimeoutMs;  /* default 3000 */
    int32_t InterByteTimeoutMs;  /* default 500 */
    int32_t CallTimeoutMs;       /* default 120000; 0: no bound */
    int32_t SessionTimeoutMs;    /* default 0: no bound */
    int32_t Retries;             /* further attempts of the HDLC connect; default 1 */
    int64_t MaxResponseBytes;    /* default 16 MiB */

    ParleyTraceCallback Trace;   /* may be NULL */
    ParleyProgressCallback Progress; /* may be NULL */
    void *ObserverContext;
} ParleySettings;

/* Selective access of a Get. */
typedef enum ParleySelectionKind {
    PARLEY_SELECT_RANGE = 1, /* selector 1: From..To on the restricting object (default: the clock,
                                class 8, 0.0.1.0.0.255, attribute 2), all columns */
    PARLEY_SELECT_ENTRY = 2, /* selector 2: entries FromEntry..ToEntry (from 1; 0 = to the last) and
                                columns FromValue..ToValue (from 1; 0 = to the last) */
    PARLEY_SELECT_XML = 3    /* Selector and its parameters given as a <Data> element of the converter */
} ParleySelectionKind;

typedef struct ParleySelection {
    int32_t Kind;                   /* ParleySelectionKind */
    uint8_t From[12], To[12];       /* RANGE: COSEM date-times (octet-string form) */
    uint16_t RestrictingClassId;    /* RANGE: 0 for the clock */
    uint8_t RestrictingName[6];
    int8_t RestrictingAttribute;
    uint32_t FromEntry, ToEntry;    /* ENTRY */
    uint16_t FromValue, ToValue;    /* ENTRY */
    int32_t Selector;               /* XML: the access selector, 1 to 255 */
    const char *ParametersXml;      /* XML: the parameters, a <Data> element */
} ParleySelection;

/* One attribute (Get, Set) or method (Action) of one object. */
typedef struct ParleyItem {
    uint16_t ClassId;
    uint8_t LogicalName[6];
    uint8_t Id; /* attribute or method id */
} ParleyItem;

/* The answer of one call: library-owned, read with the functions below, freed with ParleyReleaseReply. */
typedef struct ParleyReply ParleyReply;
/* The session: library-owned, created by ParleyCreate, freed by ParleyDestroy. */
typedef struct ParleySession ParleySession;

/* Fills Settings with the defaults named in ParleySettings. Does nothing when Settings is NULL. */
PARLEY_API void ParleyDefaultSettings(ParleySettings *Settings);

/* Checks and copies the settings; opens nothing. NULL on failure (PARLEY_BAD_ARGUMENT, the setting
 * named in Message). Result may not be NULL. */
PARLEY_API ParleySession *ParleyCreate(const ParleySettings *Settings, ParleyResult *Result);

/* Opens the transport, connects the link and opens the association: AARQ/AARE; with HLS-GMAC the
 * challenge passes (the meter's f(CtoS) verified). With ciphering or HLS-GMAC the counter store is
 * read before anything is sent. A session that is open already is refused. After a failure the
 * session is closed and may be opened again. */
PARLEY_API void ParleyOpen(ParleySession *Session, ParleyResult *Result);

/* Reads one attribute, Selection may be NULL; a response in data blocks is followed to its end. The
 * reply holds one item. *Reply is set whenever the meter answered (also with PARLEY_ACCESS_REFUSED);
 * a previous handle there is overwritten, not released. */
PARLEY_API void ParleyGet(ParleySession *Session, const ParleyItem *Item, const ParleySelection *Selection,
                          ParleyReply **Reply, ParleyResult *Result);

/* Reads Count attributes in one Get-Request-With-List (Selections may be NULL, or Count entries of
 * which any may have Kind 0 for none). The reply holds Count items, in order; PARLEY_ACCESS_REFUSED
 * when any item was refused. */
PARLEY_API void ParleyGetList(ParleySession *Session, const ParleyItem *Items, const ParleySelection *Selections,
                              int32_t Count, ParleyReply **Reply, ParleyResult *Result);

/* Writes one attribute: ValueXml is a <Data> element of the converter. Sent in data blocks when it
 * does not fit the meter's maximum PDU and the meter allows block transfer with set. The reply holds
 * one item: the data-access-result. */
PARLEY_API void ParleySet(ParleySession *Session, const ParleyItem *Item, const char *ValueXml,
                          ParleyReply **Reply, ParleyResult *Result);

/* Invokes one method: ParameterXml is a <Data> element, or NULL for none. Sent in parameter blocks
 * when needed and allowed; an answer in parameter blocks is joined (their raw data is what follows
 * the invoke id of an Action-Response-Normal: result, presence byte, return parameters). The reply holds one item: the
 * action-result and, when the meter returned one, the value. */
PARLEY_API void ParleyAction(ParleySession *Session, const ParleyItem *Item, const char *ParameterXml,
                             ParleyReply **Reply, ParleyResult *Result);

/* Sends a request given as the converter's XML (any xDLMS request; ciphered when the session is) and
 * hands out the response. A Get answered in data blocks is followed to its end and handed out as one
 * Get-Response-Normal (or Get-Response-With-List) holding the joined value; a Set- or Action-Request-
 * Normal too long for the meter is sent in blocks as ParleySet and ParleyAction do. */
PARLEY_API void ParleyExchange(ParleySession *Session, const char *RequestXml, ParleyReply **Reply,
                               ParleyResult *Result);

/* Releases the association (RLRQ/RLRE). The link and the transport stay open until ParleyClose. */
PARLEY_API void ParleyRelease(ParleySession *Session, ParleyResult *Result);

/* Disconnects the link (HDLC DISC) and closes the transport; cannot fail; does nothing when closed. */
PARLEY_API void ParleyClose(ParleySession *Session);

/* Closes the session, wipes its keys and frees it; sets *Session to NULL. NULL is harmless. */
PARLEY_API void ParleyDestroy(ParleySession **Session);

/* The reply's items: 1 for Get, Set and Action, the item count for a list. */
PARLEY_API int32_t ParleyReplyCount(const ParleyReply *Reply);
/* The item's data-access-result (Get, Set) or action-result (Action): 0 success; -1 for a bad index. */
PARLEY_API int32_t ParleyReplyResult(const ParleyReply *Reply, int32_t Index);
/* The result's name as the standard spells it ("success", "object-undefined", ...), or "unknown";
 * a static text. */
PARLEY_API const char *ParleyReplyResultName(const ParleyReply *Reply, int32_t Index);
/* The item's value as a <Data> element of the converter (zero-terminated, owned by the reply), or
 * NULL when the item has none (a refused item, a Set, an Action without return parameters). */
PARLEY_API const char *ParleyReplyValue(const ParleyReply *Reply, int32_t Index);
/* The whole response APDU (deciphered, data blocks joined) as the converter's XML; owned by the reply,
 * converted on the first call (NULL when memory runs out). */
PARLEY_API const char *ParleyReplyXml(const ParleyReply *Reply);
/* The same response APDU as bytes; *Size receives the length. */
PARLEY_API const uint8_t *ParleyReplyPdu(const ParleyReply *Reply, int32_t *Size);
/* Frees *Reply and sets it to NULL; NULL is harmless. */
PARLEY_API void ParleyReleaseReply(ParleyReply **Reply);

/* The meter's negotiated values once open: maximum receive PDU size and conformance bits; 0 before. */
PARLEY_API int32_t ParleyNegotiatedMaxPdu(const ParleySession *Session);
PARLEY_API uint32_t ParleyNegotiatedConformance(const ParleySession *Session);

/* "parley " and the version number; constant. */
PARLEY_API const char *ParleyVersion(void);

#ifdef __cplusplus
}
#endif

#endif /* PARLEY_H */
