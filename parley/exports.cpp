// SPDX-License-Identifier: MIT
// The exported functions: each checks its pointers, runs the session inside one catch-all and copies
// the outcome into the caller's result record, so that no exception leaves the library.
#include <cstring>
#include <new>

#include "parley.h"
#include "parley/apdu/names.h"
#include "parley/failure.h"
#include "parley/session.h"

// The opaque handle that C callers hold. It owns the Session by value, so deleting the handle in
// ParleyDestroy runs the Session's destructor too.
struct ParleySession {
    parley::Session Session;
};

// Owns one finished reply. The value and PDU pointers given out by the accessors below point into
// it, so they are good only until ParleyReleaseReply.
struct ParleyReply {
    parley::Reply Reply;
};

namespace {

using parley::Failure;

// Overwrites the whole record, so nothing of an earlier outcome remains. The message is cleared
// first and at most size - 1 characters are copied, so a longer text is cut but still ends in a
// zero byte.
void Set(ParleyResult *result, const Failure &failure) {
    result->Code = failure.Code;
    result->Detail = failure.Detail;
    result->Value = failure.Value;
    std::memset(result->Message, 0, sizeof result->Message);
    std::strncpy(result->Message, failure.Text.c_str(), sizeof result->Message - 1);
}

// Runs `body`; a failure goes into *result. Returns true on success.
template <typename Body> bool Run(ParleyResult *result, Body body) {
    // Without a record there is nowhere to report to, so the body is not run at all: ParleyCreate
    // with a NULL result returns NULL.
    if (!result) return false;
    // Success is recorded before the body runs, not after it, so that HandOut can replace it with
    // PARLEY_ACCESS_REFUSED and have that survive a normal return.
    Set(result, {PARLEY_OK, 0, 0, ""});
    try {
        body();
        return true;
    } catch (const Failure &failure) {
        Set(result, failure);
    } catch (const std::bad_alloc &) {
        Set(result, {PARLEY_LIMIT, 0, 0, "out of memory"});
    } catch (...) {
        Set(result, {PARLEY_PROTOCOL, 0, 0, "internal error"});
    }
    return false;
}

// A call on an open session: its time limit starts, a failure may close it.
template <typename Body> void Call(ParleySession *session, ParleyResult *result, Body body) {
    if (!result) return;
    if (!session) {
        Set(result, {PARLEY_BAD_ARGUMENT, 0, 0, "the session is NULL"});
        return;
    }
    // The session is captured by reference and was checked above; BeginCall runs inside Run, so a
    // failure there is reported like any other.
    Run(result, [&] {
        session->Session.BeginCall();
        try {
            body();
        } catch (const Failure &failure) {
            // The session reacts to the failure first, then the rethrow lets Run copy the same
            // failure into the result.
            session->Session.AfterFailure(failure);
            throw;
        }
    });
}

// Hands the reply out and reports the first refused item as PARLEY_ACCESS_REFUSED.
void HandOut(parley::Reply &&reply, ParleyReply **out, ParleyResult *result) {
    // Only the first refused item sets the result. With item results 0, 3, 0, 2 the detail is 3;
    // the caller finds the 2 through ParleyReplyResult. The reply is handed out even so, since
    // other items may hold values.
    for (const parley::ReplyItem &item : reply.Items)
        if (item.Result != 0) {
            Set(result, {PARLEY_ACCESS_REFUSED, item.Result, 0,
                         std::string("the meter refused access: ") + parley::ResultName(item.Result, item.Action)});
            break;
        }
    *out = new ParleyReply{std::move(reply)};
}

// Shared path of the calls that return a reply: check the handle pointer, run the request through
// Call, then pass its reply to HandOut. *reply is written only at the very end, so after a failure
// it still holds whatever the caller had put there.
template <typename Body> void Answer(ParleySession *session, ParleyReply **reply, ParleyResult *result, Body body) {
    if (!reply) {
        if (result) Set(result, {PARLEY_BAD_ARGUMENT, 0, 0, "the reply handle pointer is NULL"});
        return;
    }
    Call(session, result, [&] { HandOut(body(), reply, result); });
}

const parley::ReplyItem *ItemAt(const ParleyReply *reply, int32_t index) {
    // The negative test comes before the cast to size_t, and the NULL test before both, so any
    // index from the caller ends in a valid item or nullptr.
    if (!reply || index < 0 || static_cast<size_t>(index) >= reply->Reply.Items.size()) return nullptr;
    return &reply->Reply.Items[static_cast<size_t>(index)];
}

} // namespace

extern "C" {

void ParleyDefaultSettings(ParleySettings *s) {
    if (!s) return;
    *s = ParleySettings{};
    // Fields not assigned here keep what ParleySettings{} gives them.
    s->Baud = 9600;
    s->CharacterFormat = "8N1";
    s->ClientAddress = 16;
    s->ServerUpperAddress = 1;
    // Block transfer with get, set and action, multiple references, get, set, selective access, action.
    s->ProposedConformance = 0x001E1D;
    s->ProposedMaxPdu = 0xFFFF;
    s->InvokeId = 0xC1;
    s->FirstByteTimeoutMs = 3000;
    s->InterByteTimeoutMs = 500;
    s->CallTimeoutMs = 120000;
    s->Retries = 1;
    // 16 << 20 is 16777216 bytes; INT64_C makes the shift a 64-bit one.
    s->MaxResponseBytes = INT64_C(16) << 20;
}

ParleySession *ParleyCreate(const ParleySettings *settings, ParleyResult *result) {
    ParleySession *session = nullptr;
    Run(result, [&] {
        // Thrown inside the body so that Run turns it into PARLEY_BAD_ARGUMENT. If the constructor
        // throws, session stays nullptr and that is what the caller gets.
        if (!settings) parley::BadArgument("the settings are NULL");
        session = new ParleySession{parley::Session(*settings)};
    });
    return session;
}

void ParleyOpen(ParleySession *session, ParleyResult *result) {
    Call(session, result, [&] { session->Session.Open(); });
}

void ParleyGet(ParleySession *session, const ParleyItem *item, const ParleySelection *selection, ParleyReply **reply,
               ParleyResult *result) {
    Answer(session, reply, result, [&] {
        // The item is dereferenced below, so it is checked here; the selection is optional at this
        // level and passed on as a pointer.
        if (!item) parley::BadArgument("the item is NULL");
        return session->Session.Get(*item, selection);
    });
}

void ParleyGetList(ParleySession *session, const ParleyItem *items, const ParleySelection *selections, int32_t count,
                   ParleyReply **reply, ParleyResult *result) {
    // Unlike the single-item calls, the pointers and the count go to the session unchecked by this
    // layer.
    Answer(session, reply, result, [&] { return session->Session.GetList(items, selections, count); });
}

void ParleySet(ParleySession *session, const ParleyItem *item, const char *valueXml, ParleyReply **reply,
               ParleyResult *result) {
    Answer(session, reply, result, [&] {
        if (!item) parley::BadArgument("the item is NULL");
        return session->Session.Set(*item, valueXml);
    });
}

void ParleyAction(ParleySession *session, const ParleyItem *item, const char *parameterXml, ParleyReply **reply,
                  ParleyResult *result) {
    Answer(session, reply, result, [&] {
        if (!item) parley::BadArgument("the item is NULL");
        return session->Session.Action(*item, parameterXml);
    });
}

void ParleyExchange(ParleySession *session, const char *requestXml, ParleyReply **reply, ParleyResult *result) {
    Answer(session, reply, result, [&] { return session->Session.Exchange(requestXml); });
}

void ParleyRelease(ParleySession *session, ParleyResult *result) {
    Call(session, result, [&] { session->Session.Release(); });
}

void ParleyClose(ParleySession *session) {
    if (!session) return;
    // There is no result record here, so an exception is dropped rather than let through to a C
    // caller. The handle stays allocated and still needs ParleyDestroy.
    try {
        session->Session.Close();
    } catch (...) {
    }
}

void ParleyDestroy(ParleySession **session) {
    // The caller's pointer is set to NULL after the delete, so a second call with the same
    // variable returns here.
    if (!session || !*session) return;
    try {
        delete *session;
    } catch (...) {
    }
    *session = nullptr;
}

int32_t ParleyReplyCount(const ParleyReply *reply) {
    return reply ? static_cast<int32_t>(reply->Reply.Items.size()) : 0;
}

int32_t ParleyReplyResult(const ParleyReply *reply, int32_t index) {
    const parley::ReplyItem *item = ItemAt(reply, index);
    // -1 means there is no such item; 0 is the result of an item that was not refused.
    return item ? item->Result : -1;
}

const char *ParleyReplyResultName(const ParleyReply *reply, int32_t index) {
    const parley::ReplyItem *item = ItemAt(reply, index);
    return item ? parley::ResultName(item->Result, item->Action) : "unknown";
}

const char *ParleyReplyValue(const ParleyReply *reply, int32_t index) {
    const parley::ReplyItem *item = ItemAt(reply, index);
    // NULL stands both for a missing item and for an item without a value; ParleyReplyResult tells
    // the two apart.
    return item && item->HasValue ? item->Value.c_str() : nullptr;
}

const char *ParleyReplyXml(const ParleyReply *reply) {
    if (!reply) return nullptr;
    // Xml() is called on demand, outside Run, so this function needs its own catch to keep
    // exceptions from the caller.
    try {
        return reply->Reply.Xml().c_str();
    } catch (...) {
        return nullptr;
    }
}

const uint8_t *ParleyReplyPdu(const ParleyReply *reply, int32_t *size) {
    // The size is written even for a NULL reply, as 0, so the caller never reads a stale length.
    if (size) *size = reply ? static_cast<int32_t>(reply->Reply.Pdu.size()) : 0;
    return reply ? reply->Reply.Pdu.data() : nullptr;
}

void ParleyReleaseReply(ParleyReply **reply) {
    if (!reply) return;
    // Deleting a null pointer does nothing, so an already released reply needs no test of its own.
    delete *reply;
    *reply = nullptr;
}

int32_t ParleyNegotiatedMaxPdu(const ParleySession *session) {
    return session ? session->Session.NegotiatedMaxPdu() : 0;
}

uint32_t ParleyNegotiatedConformance(const ParleySession *session) {
    return session ? session->Session.NegotiatedConformance() : 0;
}

const char *ParleyVersion(void) {
    return "parley " PARLEY_VERSION;
}

} // extern "C"
