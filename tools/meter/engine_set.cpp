// SPDX-License-Identifier: MIT
// The engine's Set: normal, with a list, and values arriving in data blocks (one attribute, or a
// list whose value list comes in blocks).
#include "tools/meter/engine.h"

#include "tools/meter/codes.h"
#include "tools/meter/data_value.h"

namespace dlmsmeter {
namespace {

using dlmstool::AppendLength;

Bytes LastBlockAnswer(uint8_t invoke, uint8_t code, uint32_t block) {
    return WithBlockNumber({kSetResponse, 0x03, invoke, code}, block);
}

} // namespace

uint8_t MeterEngine::SetValue(const Descriptor &target, const Bytes &value) {
    if (!authenticated_ || target.Access) return kReadWriteDenied;
    return model_.Set(target.ClassId, target.Name, target.Id, value);
}

Bytes MeterEngine::Set(dlmstool::ByteReader &reader, uint8_t kind, uint8_t invoke) {
    switch (kind) {
    case 1: {
        const Descriptor target = ReadDescriptor(reader, true);
        return {kSetResponse, 0x01, invoke, SetValue(target, TakeData(reader))};
    }
    case 2:
    case 5:
        return SetBlock(invoke, StartIncoming(reader, kSetRequest, kind == 5));
    case 3: {
        const BlockSA block = ReadBlock(reader);
        if (!incoming_.Active() || incomingTag_ != kSetRequest)
            return LastBlockAnswer(invoke, kNoLongSetInProgress, block.Number);
        return SetBlock(invoke, block);
    }
    case 4: {
        const std::vector<Descriptor> targets = ReadDescriptorList(reader, true);
        const std::vector<Bytes> values = ReadValueList(reader);
        Bytes answer{kSetResponse, 0x05, invoke};
        AppendLength(answer, targets.size());
        for (size_t i = 0; i < targets.size(); ++i)
            answer.push_back(i < values.size() ? SetValue(targets[i], values[i]) : uint8_t{kTypeUnmatched});
        return answer;
    }
    default:
        return Exception(kServiceUnknown, kServiceNotSupported);
    }
}

// One data block: acknowledged while more follow; the last one writes the joined value (a Data value,
// or for a list the value list) and answers with the result.
Bytes MeterEngine::SetBlock(uint8_t invoke, const BlockSA &block) {
    switch (incoming_.Take(block.Number, block.Last, block.Raw)) {
    case IncomingBlocks::Outcome::Accepted:
        return WithBlockNumber({kSetResponse, 0x02, invoke}, block.Number);
    case IncomingBlocks::Outcome::OutOfTurn:
        return LastBlockAnswer(invoke, kDataBlockNumberInvalid, block.Number);
    case IncomingBlocks::Outcome::TooLong:
        return LastBlockAnswer(invoke, kLongSetAborted, block.Number);
    case IncomingBlocks::Outcome::Complete:
        break;
    }
    if (!incomingList_) {
        const Bytes &value = incoming_.Joined();
        return LastBlockAnswer(invoke, IsOneDataValue(value) ? SetValue(incomingTargets_[0], value) : uint8_t{kTypeUnmatched},
                               block.Number);
    }
    const std::vector<Bytes> values = JoinedValueList();
    Bytes answer{kSetResponse, 0x04, invoke};
    AppendLength(answer, incomingTargets_.size());
    for (size_t i = 0; i < incomingTargets_.size(); ++i)
        answer.push_back(i < values.size() ? SetValue(incomingTargets_[i], values[i]) : uint8_t{kTypeUnmatched});
    return WithBlockNumber(std::move(answer), block.Number);
}

} // namespace dlmsmeter
