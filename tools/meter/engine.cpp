// The engine's dispatch: association, release, plain and glo-ciphered requests.
#include "tools/meter/engine.h"

#include <algorithm>

#include "tools/common/apdu_bytes.h"
#include "tools/common/error.h"
#include "tools/meter/association.h"
#include "tools/meter/codes.h"

namespace dlmsmeter {
using dlmstool::Append32;
using dlmstool::ByteReader;
using dlmstool::ToolError;

MeterEngine::MeterEngine(MeterConfig config, ObjectModel::Clock clock)
    : config_(std::move(config)), model_(config_.ProfileEntries, std::move(clock)),
      counter_(config_.FirstCounter) {}

void MeterEngine::EndAssociation() {
    associated_ = authenticated_ = false;
    pending_.clear();
    challengeToClient_.clear();
}

uint32_t MeterEngine::NextCounter() {
    if (counter_ == 0xFFFFFFFF) throw ToolError("the meter's invocation counters are used up");
    return counter_++;
}

Bytes MeterEngine::Handle(const Bytes &request) {
    if (request.empty()) return {};
    try {
        switch (request[0]) {
        case 0x60:
            return Associate(request);
        case 0x62:
            EndAssociation();
            return {0x63, 0x03, 0x80, 0x01, 0x00};
        case kGetRequest:
        case kSetRequest:
        case kActionRequest:
            if (!associated_ || config_.Ciphered) return Exception(kServiceNotAllowed, kOperationNotPossible);
            return Plain(request);
        default:
            if (dlmstool::PlainTagOf(request[0]) &&
                dlmstool::GloTag(*dlmstool::PlainTagOf(request[0])) == request[0])
                return Ciphered(request);
            return Exception(kServiceUnknown, kServiceNotSupported);
        }
    } catch (const ToolError &) {
        return Exception(kServiceNotAllowed, kOperationNotPossible); // a malformed APDU
    }
}

Bytes MeterEngine::Ciphered(const Bytes &request) {
    if (!associated_ || !config_.Ciphered) return Exception(kServiceNotAllowed, kOperationNotPossible);
    ByteReader reader(request, "ciphered APDU");
    reader.U8();
    const Bytes frame = reader.Take(reader.Length());
    const uint32_t counter = dlmstool::FrameCounter(frame);
    if (lastClientCounter_ && counter <= *lastClientCounter_) {
        Bytes answer = Exception(kServiceNotAllowed, kInvocationCounterError);
        Append32(answer, *lastClientCounter_ + 1);
        return answer;
    }
    Bytes plain;
    try {
        plain = dlmstool::Unprotect(frame, clientTitle_, config_.Security);
    } catch (const ToolError &) {
        return Exception(kServiceNotAllowed, kDecipheringError);
    }
    lastClientCounter_ = counter;
    if (plain.empty() || dlmstool::GloTag(plain[0]) != request[0])
        return Exception(kServiceNotAllowed, kOperationNotPossible);
    const Bytes answer = Plain(plain);
    const auto tag = dlmstool::GloTag(answer[0]);
    if (!tag) return answer; // an exception response goes back in clear
    return dlmstool::WrapCiphered(*tag, dlmstool::Protect(static_cast<uint8_t>(frame[0] & 0x30), answer,
                                                          config_.Security, NextCounter()));
}

Bytes MeterEngine::Plain(const Bytes &request) {
    switch (request[0]) {
    case kGetRequest:
        return Get(request);
    case kSetRequest:
        return Set(request);
    default:
        return Action(request);
    }
}

} // namespace dlmsmeter
