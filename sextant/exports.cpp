// SPDX-License-Identifier: MIT
// The eleven exports: they check the host's pointers, resolve the context, run the procedures and turn
// every exception into the result record. No exception leaves this file.
#include <cstring>
#include <memory>
#include <new>

#include "sextant.h"
#include "sextant/buffer.h"
#include "sextant/context.h"
#include "sextant/exception.h"
#include "sextant/exchange.h"
#include "sextant/link.h"

#ifndef SEXTANT_VERSION
#define SEXTANT_VERSION "0.0.0"
#endif

namespace sextant {
namespace {

void Succeed(HDLCResult &result) {
    result.Code = 0;
    result.Message[0] = '\0';
}

void Fail(HDLCResult &result, const char *text) {
    result.Code = 1;
    std::strncpy(result.Message, text, sizeof result.Message - 1);
    result.Message[sizeof result.Message - 1] = '\0';
}

// Runs body, turning every exception into Code 1 and its text.
template <class Body> void Guarded(HDLCResult &result, Body &&body) noexcept {
    try {
        body();
    } catch (const SextantException &e) {
        Fail(result, e.what());
    } catch (const std::bad_alloc &) {
        Fail(result, "Out of memory");
    } catch (...) {
        Fail(result, "Unexpected exception");
    }
}

HDLCContext &ContextOf(HDLCLink *link) {
    if (!link) throw SextantException("Link record is null");
    if (!link->Context) throw SextantException("Link has no context");
    return *link->Context;
}

// The context of a link that has been through HDLCConnect at least once.
HDLCContext &ConfiguredContextOf(HDLCLink *link) {
    HDLCContext &context = ContextOf(link);
    if (!context.Configured) throw SextantException("Connect not called on this context");
    return context;
}

const uint8_t kNoBytes[1] = {0};

} // namespace
} // namespace sextant

using namespace sextant;

extern "C" {

HDLCContext *HDLCCreateInstance(HDLCLink *Link) {
    if (!Link) return nullptr;
    Link->Context = new (std::nothrow) HDLCContext;
    return Link->Context;
}

void HDLCDestroyInstance(HDLCLink *Link) {
    if (!Link || !Link->Context) return;
    HDLCContext *context = Link->Context;
    if (context->Connected) {
        try {
            Disconnect(*context);
        } catch (...) {
            // A throwing StateChanged must not keep the context alive.
        }
    }
    delete context;
    Link->Context = nullptr;
}

void HDLCConnect(HDLCLink *Link, HDLCResult *Result) {
    if (!Result) return;
    Guarded(*Result, [&] {
        HDLCContext &context = ContextOf(Link);
        TakeLinkSettings(context, *Link);
        Connect(context);
        Succeed(*Result);
    });
}

void HDLCDisconnect(HDLCLink *Link, HDLCResult *Result) {
    HDLCResult ignored;
    Guarded(Result ? *Result : ignored, [&] {
        HDLCContext &context = ConfiguredContextOf(Link);
        try {
            Disconnect(context);
        } catch (...) {
            // Cannot fail: only a throwing StateChanged gets here.
        }
    });
}

void HDLCPoll(HDLCLink *Link, HDLCResult *Result) {
    if (!Result) return;
    Guarded(*Result, [&] { Poll(ConfiguredContextOf(Link)); });
}

void HDLCSendReceive(HDLCLink *Link, const uint8_t *Request, int32_t RequestLength, HDLCBuffer *Response,
                     HDLCResult *Result) {
    if (!Result) return;
    Succeed(*Result);
    Guarded(*Result, [&] {
        HDLCContext &context = ConfiguredContextOf(Link);
        if (!Response) throw SextantException("Response handle pointer is null");
        if (RequestLength < 0) throw SextantException("Illegal request length");
        if (!Request && RequestLength > 0) throw SextantException("Request pointer is null");
        // Assembled in the context's storage, handed over in a buffer of its exact size: the host's
        // release of that buffer then leaves the assembly storage in place for the next exchange.
        std::vector<uint8_t> &assembly = context.Response;
        assembly.clear();
        struct Trim {
            std::vector<uint8_t> &storage;
            ~Trim() {
                if (storage.capacity() > kKeptResponseStorage) std::vector<uint8_t>().swap(storage);
            }
        } trim{assembly};
        Exchange(context, Request, static_cast<size_t>(RequestLength), assembly);
        auto buffer = std::make_unique<HDLCBufferRec>();
        buffer->Bytes.assign(assembly.begin(), assembly.end());
        *Response = buffer.release();
    });
}

int32_t HDLCState(HDLCLink *Link) {
    return Link && Link->Context ? Link->Context->Connected : 0;
}

const uint8_t *HDLCBufferData(HDLCBuffer Buffer) {
    if (!Buffer) return nullptr;
    return Buffer->Bytes.empty() ? kNoBytes : Buffer->Bytes.data();
}

int32_t HDLCBufferSize(HDLCBuffer Buffer) {
    return Buffer ? static_cast<int32_t>(Buffer->Bytes.size()) : 0;
}

void HDLCReleaseBuffer(HDLCBuffer *Buffer) {
    if (!Buffer || !*Buffer) return;
    delete *Buffer;
    *Buffer = nullptr;
}

const char *HDLCVersion(void) {
    return "sextant " SEXTANT_VERSION;
}

} // extern "C"
