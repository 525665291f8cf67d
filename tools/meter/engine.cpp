// SPDX-License-Identifier: MIT
// The engine's dispatch: association, release, the size limit of requests, plain and glo-ciphered
// requests, and the misbehaviours it plays.
#include "tools/meter/engine.h"

#include <algorithm>

#include "tools/common/error.h"
#include "tools/meter/association.h"
#include "tools/meter/codes.h"

namespace dlmsmeter {
using dlmstool::Append32;
using dlmstool::ByteReader;
using dlmstool::ToolError;

// Takes one request APDU at a time and picks its path by the first byte. Plain requests go to
// Serve directly; ciphered ones are checked, deciphered, passed to the same Serve and their
// answers protected again. A ToolError thrown on the way becomes an exception response in Handle,
// so parsing code can throw freely. The members are initialized from config_, not from the
// moved-from parameter, which relies on config_ being declared first in the class.
MeterEngine::MeterEngine(MeterConfig config, ObjectModel::Clock clock)
    : config_(std::move(config)), model_(config_.ProfileEntries, std::move(clock), config_.Deviation),
      counter_(config_.FirstCounter) {}

// Half-finished block transfers and the pending challenge go with the association, so a later one
// cannot continue them.
void MeterEngine::EndAssociation() {
    associated_ = authenticated_ = false;
    outgoing_.Clear();
    incoming_.Clear();
    challengeToClient_.clear();
}

uint32_t MeterEngine::NextCounter() {
    // Stops before wrapping: a counter used twice with the same key and title would repeat a GCM
    // nonce.
    if (counter_ == 0xFFFFFFFF) throw ToolError("the meter's invocation counters are used up");
    return counter_++;
}

bool MeterEngine::Negotiated(unsigned bit) const {
    return (conformance_ & ConformanceBit(bit)) != 0;
}

size_t MeterEngine::CipherOverhead() const {
    return config_.Ciphered ? kCipherOverhead : 0;
}

Bytes MeterEngine::Oversize() const {
    // An empty answer tells the caller to send nothing.
    if (config_.Misbehave == Misbehaviour::DropOversize) return {};
    return Exception(kServiceNotAllowed, kPduTooLong);
}

Bytes MeterEngine::Handle(const Bytes &request) {
    if (request.empty()) return {};
    try {
        switch (request[0]) {
        case 0x60:
            return Associate(request);
        case 0x62:
            // A release gets the same answer whether or not an association is open.
            EndAssociation();
            return {0x63, 0x03, 0x80, 0x01, 0x00};
        case kGetRequest:
        case kSetRequest:
        case kActionRequest:
            // Checked before the size, so an oversized request outside an association is refused,
            // not dropped. A ciphering meter takes no plain requests.
            if (!associated_ || config_.Ciphered) return Exception(kServiceNotAllowed, kOperationNotPossible);
            if (request.size() > config_.MaxPdu) return Oversize();
            return Serve(request);
        default:
            // The round trip admits only a tag that GloTag itself yields for the plain tag.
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
    // The limit applies to the whole ciphered APDU, before unwrapping.
    if (request.size() > config_.MaxPdu) return Oversize();
    ByteReader reader(request, "ciphered APDU");
    reader.U8();
    const Bytes frame = reader.Take(reader.Length());
    const uint32_t counter = dlmstool::FrameCounter(frame);
    if (!clientCounters_.Fresh(clientTitle_, counter)) {
        Bytes answer = Exception(kServiceNotAllowed, kInvocationCounterError);
        // Fresh fails only for a title with a recorded counter, so Last has a value. After 41 was
        // accepted, a request with 41 or less is told 42.
        Append32(answer, *clientCounters_.Last(clientTitle_) + 1);
        return answer;
    }
    Bytes plain;
    // Caught here so that a failed decipherment is reported as such and not as Handle's general
    // refusal.
    try {
        plain = dlmstool::Unprotect(frame, clientTitle_, config_.Security);
    } catch (const ToolError &) {
        return Exception(kServiceNotAllowed, kDecipheringError);
    }
    // Recorded only once Unprotect succeeded, so a frame that fails there does not advance the
    // client's counter.
    clientCounters_.Record(clientTitle_, counter);
    // The deciphered service must match the outer tag, so a Set cannot travel under the tag of a
    // Get.
    if (plain.empty() || dlmstool::GloTag(plain[0]) != request[0])
        return Exception(kServiceNotAllowed, kOperationNotPossible);
    const Bytes answer = Serve(plain);
    const auto tag = dlmstool::GloTag(answer[0]);
    if (!tag) return answer; // an exception response goes back in clear
    // The answer takes over the two protection bits of the request's security control byte.
    Bytes protectedAnswer = dlmstool::Protect(static_cast<uint8_t>(frame[0] & 0x30), answer, config_.Security,
                                              NextCounter());
    if (config_.Misbehave == Misbehaviour::ForgedTag) protectedAnswer.back() ^= 0x01;
    return dlmstool::WrapCiphered(*tag, protectedAnswer);
}

Bytes MeterEngine::Serve(const Bytes &request) {
    ByteReader reader(request, "request");
    const uint8_t tag = reader.U8();
    const uint8_t kind = reader.U8();
    const uint8_t invoke = reader.U8();
    Bytes answer = tag == kGetRequest   ? Get(reader, kind, invoke)
                   : tag == kSetRequest ? Set(reader, kind, invoke)
                                        : Action(reader, kind, invoke);
    // At least one byte stays, because Ciphered reads answer[0]: 9 bytes become 4, and 1 stays 1.
    if (config_.Misbehave == Misbehaviour::Malformed && answer[0] != kExceptionResponse)
        answer.resize(std::max<size_t>(1, answer.size() / 2));
    return answer;
}

} // namespace dlmsmeter
