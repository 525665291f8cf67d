// SPDX-License-Identifier: MIT
// The engine's Get: normal, with a list, and the next data block of an answer in blocks.
#include "tools/meter/engine.h"

#include "tools/meter/codes.h"

namespace dlmsmeter {
namespace {

using dlmstool::Append32;

// Answers Get requests by kind: one attribute, the next data block, or a list of attributes. Kinds
// 1 and 3 put the output of GetDataResult behind a response header and pass it to Fit, which
// returns it whole, refuses it, or starts the blocks that kind 2 then fetches one by one.
// outgoing_ and outgoingTag_ carry that state from one request to the next.
Bytes BlockFailure(uint8_t invoke, uint32_t block, uint8_t code) {
    Bytes answer{kGetResponse, 0x02, invoke, 0x01};
    Append32(answer, block);
    answer.insert(answer.end(), {0x01, code});
    return answer;
}

} // namespace

Bytes MeterEngine::GetDataResult(const Descriptor &target) const {
    // Without authentication the model is not asked. The denial is made for each attribute, so a
    // list answer still has one entry per target.
    const GetResult result = authenticated_ ? model_.Get(target.ClassId, target.Name, target.Id,
                                                         target.Access ? &*target.Access : nullptr)
                                            : GetResult{kReadWriteDenied, {}};
    if (result.Code != kSuccess) return {0x01, result.Code};
    Bytes out{0x00};
    out.insert(out.end(), result.Data.begin(), result.Data.end());
    return out;
}

Bytes MeterEngine::Get(dlmstool::ByteReader &reader, uint8_t kind, uint8_t invoke) {
    switch (kind) {
    case 1: {
        Bytes answer{kGetResponse, 0x01, invoke};
        const Bytes result = GetDataResult(ReadDescriptor(reader, true));
        answer.insert(answer.end(), result.begin(), result.end());
        return Fit(std::move(answer), invoke);
    }
    case 2: {
        const uint32_t block = reader.U32();
        // Action answers use outgoing_ too, so the tag must also match.
        if (!outgoing_.Active() || outgoingTag_ != kGetResponse)
            return BlockFailure(invoke, block, kNoLongGetInProgress);
        // The client names the block it received last: after block 3 only a 3 brings block 4, and
        // another number ends the transfer.
        if (block != outgoing_.Number()) {
            outgoing_.Clear();
            return BlockFailure(invoke, block, kDataBlockNumberInvalid);
        }
        return NextOutgoingBlock(invoke);
    }
    case 3: {
        const std::vector<Descriptor> targets = ReadDescriptorList(reader, true);
        Bytes answer{kGetResponse, 0x03, invoke};
        dlmstool::AppendLength(answer, targets.size());
        for (const Descriptor &target : targets) {
            const Bytes result = GetDataResult(target);
            answer.insert(answer.end(), result.begin(), result.end());
        }
        return Fit(std::move(answer), invoke);
    }
    default:
        return Exception(kServiceUnknown, kServiceNotSupported);
    }
}

} // namespace dlmsmeter
