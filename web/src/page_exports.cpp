// SPDX-License-Identifier: MIT
// The functions the module adds to the libraries' C exports, for what the page and `dlms` share:
// explaining a PDU (the decoders of `dlms explain`, compiled unchanged), reading hexadecimal text as
// the tool reads it, and putting a ciphered frame into and out of the glo-, ded- and
// general-glo-ciphered APDUs as `dlms cipher --wrap` and `dlms decipher` do. Each answers through a
// WebReply; nothing is thrown across the boundary.
#include <cstdint>
#include <cstring>
#include <exception>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>

#include "tools/common/apdu_bytes.h"
#include "tools/common/hex.h"
#include "tools/dlms/convert.h"
#include "tools/dlms/explain.h"

namespace {

// The answer of one call. Data and Extra stay valid until the next call of any of these functions
// (the module is single-threaded).
struct WebReply {
    int32_t Code;     // 0 success; 3 the converter refused the PDU (Position: bytes read); 2 otherwise
    int32_t Position; // with code 3
    const uint8_t *Data;
    int32_t Size;
    const uint8_t *Extra; // the system title of a general-glo-ciphering APDU
    int32_t ExtraSize;
    char Message[256];
};

std::string gData, gExtra;

void Fail(WebReply *reply, int32_t code, const char *message, int32_t position = 0) {
    reply->Code = code;
    reply->Position = position;
    std::strncpy(reply->Message, message, sizeof reply->Message - 1);
    reply->Message[sizeof reply->Message - 1] = '\0';
}

void Deliver(WebReply *reply, std::string data, std::string extra = {}) {
    gData = std::move(data);
    gExtra = std::move(extra);
    reply->Code = 0;
    reply->Data = reinterpret_cast<const uint8_t *>(gData.data());
    reply->Size = static_cast<int32_t>(gData.size());
    reply->Extra = reinterpret_cast<const uint8_t *>(gExtra.data());
    reply->ExtraSize = static_cast<int32_t>(gExtra.size());
}

std::string Text(const dlmstool::Bytes &bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// Runs one helper, turning every exception into a failure of the reply.
template <typename Body> void Answer(WebReply *reply, Body body) {
    gData.clear();
    gExtra.clear();
    *reply = WebReply{};
    try {
        body();
    } catch (const dlmstool::ConversionError &error) {
        Fail(reply, 3, error.what(), error.Position());
    } catch (const std::bad_alloc &) {
        Fail(reply, 2, "Out of memory");
    } catch (const std::exception &error) {
        Fail(reply, 2, error.what());
    } catch (...) {
        Fail(reply, 2, "Internal error");
    }
}

} // namespace

extern "C" {

// The text of `dlms explain` for the PDU.
__attribute__((used)) void WebExplain(const uint8_t *pdu, int32_t size, WebReply *reply) {
    Answer(reply, [&] { Deliver(reply, dlmstool::Explain(dlmstool::Bytes(pdu, pdu + size))); });
}

// The bytes of hexadecimal text read as `dlms pdu2xml` reads its arguments.
__attribute__((used)) void WebParseHex(const char *text, int32_t size, WebReply *reply) {
    Answer(reply, [&] {
        Deliver(reply, Text(dlmstool::ParseHexOrThrow(std::string_view(text, static_cast<size_t>(size)),
                                                      "hexadecimal input")));
    });
}

// The frame inside a wrapped ciphered APDU (and a general-glo APDU's system title), or the input
// itself taken as a bare frame.
__attribute__((used)) void WebUnwrap(const uint8_t *input, int32_t size, WebReply *reply) {
    Answer(reply, [&] {
        const auto unwrapped = dlmstool::UnwrapCiphered(dlmstool::Bytes(input, input + size));
        Deliver(reply, Text(unwrapped.Frame), Text(unwrapped.SystemTitle));
    });
}

// The frame wrapped as `dlms cipher --wrap` does: kind 1 glo, 2 ded (tags from the APDU's first
// byte), 3 general-glo (with the system title).
__attribute__((used)) void WebWrap(int32_t kind, const uint8_t *apdu, int32_t apduSize, const uint8_t *frame,
                                   int32_t frameSize, const uint8_t *title, int32_t titleSize,
                                   WebReply *reply) {
    Answer(reply, [&] {
        const dlmstool::Bytes bytes(frame, frame + frameSize);
        if (kind == 3) {
            Deliver(reply, Text(dlmstool::WrapGeneralGlo(dlmstool::Bytes(title, title + titleSize), bytes)));
            return;
        }
        if (apduSize == 0) throw std::runtime_error("an empty APDU has no ciphered tag");
        const auto tag = kind == 1 ? dlmstool::GloTag(apdu[0]) : dlmstool::DedTag(apdu[0]);
        if (!tag)
            throw std::runtime_error(std::string("the APDU's tag has no ") + (kind == 1 ? "glo" : "ded") +
                                     "-ciphered form");
        Deliver(reply, Text(dlmstool::WrapCiphered(*tag, bytes)));
    });
}

} // extern "C"
