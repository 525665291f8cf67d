// SPDX-License-Identifier: MIT
// The engine's Action: normal, with a list, parameters arriving in parameter blocks, and the next
// parameter block of a long answer.
#include "tools/meter/engine.h"

#include "tools/meter/codes.h"
#include "tools/meter/data_value.h"

namespace dlmsmeter {
namespace {

using dlmstool::AppendLength;

// Answers Action requests, choosing by kind between whole parameters, parameters in blocks and the
// next block of an earlier answer. Parameters that arrive in blocks collect in incoming_ until the
// last one, and only then are methods invoked. Each invocation goes through SingleActionResponse,
// and the assembled answer through Fit, which may leave the rest in outgoing_ for later requests
// of kind 2. Refusals within a block transfer carry a result code and a zero presence byte.
Bytes Refused(uint8_t invoke, uint8_t result) {
    return {kActionResponse, 0x01, invoke, result, 0x00};
}

} // namespace

Bytes MeterEngine::SingleActionResponse(const Descriptor &target, const Bytes &parameters) {
    ActionResult result;
    // Comes before the authentication test because this method is how a client becomes
    // authenticated; the others are denied until then.
    if (target.ClassId == kAssociationClass && target.Name == kAssociationName && target.Id == 1)
        result = ReplyToChallenge(parameters);
    else if (authenticated_)
        result = model_.Action(target.ClassId, target.Name, target.Id, parameters);
    else
        result = {kReadWriteDenied, {}};
    // Without return parameters the response is just two bytes, the code and 0.
    Bytes out{result.Code, static_cast<uint8_t>(result.Return ? 1 : 0)};
    if (result.Return) {
        out.push_back(0x00); // Data, not a data-access-result
        out.insert(out.end(), result.Return->begin(), result.Return->end());
    }
    return out;
}

Bytes MeterEngine::Action(dlmstool::ByteReader &reader, uint8_t kind, uint8_t invoke) {
    switch (kind) {
    case 1: {
        const Descriptor target = ReadDescriptor(reader, false);
        // A zero presence byte gives empty parameters, which is distinct from an encoded null-data
        // value of one byte.
        const Bytes parameters = reader.U8() != 0 ? TakeData(reader) : Bytes{};
        Bytes answer{kActionResponse, 0x01, invoke};
        const Bytes response = SingleActionResponse(target, parameters);
        answer.insert(answer.end(), response.begin(), response.end());
        return Fit(std::move(answer), invoke);
    }
    case 2: {
        const uint32_t block = reader.U32();
        // The tag test keeps an Action request from drawing blocks of another service's answer;
        // that transfer stays as it was.
        if (!outgoing_.Active() || outgoingTag_ != kActionResponse) return Refused(invoke, kNoLongActionInProgress);
        // A wrong number ends the transfer, so a repeated request then gets
        // kNoLongActionInProgress.
        if (block != outgoing_.Number()) {
            outgoing_.Clear();
            return Refused(invoke, kLongActionAborted);
        }
        return NextOutgoingBlock(invoke);
    }
    case 3: {
        const std::vector<Descriptor> targets = ReadDescriptorList(reader, false);
        const std::vector<Bytes> parameters = ReadValueList(reader);
        Bytes answer{kActionResponse, 0x03, invoke};
        AppendLength(answer, targets.size());
        for (size_t i = 0; i < targets.size(); ++i) {
            // A target without a matching entry is still invoked, with empty parameters. A failed
            // method does not stop the ones after it.
            const Bytes response = SingleActionResponse(targets[i], i < parameters.size() ? parameters[i] : Bytes{});
            answer.insert(answer.end(), response.begin(), response.end());
        }
        return Fit(std::move(answer), invoke);
    }
    case 4:
    case 5:
        // The first block comes with the targets and takes the same path as later ones, so it may
        // also be the last.
        return ActionBlock(invoke, StartIncoming(reader, kActionRequest, kind == 5));
    case 6: {
        const BlockSA block = ReadBlock(reader);
        // A transfer started by a Set is not continued here.
        if (!incoming_.Active() || incomingTag_ != kActionRequest) return Refused(invoke, kNoLongActionInProgress);
        return ActionBlock(invoke, block);
    }
    default:
        return Exception(kServiceUnknown, kServiceNotSupported);
    }
}

// One parameter block: acknowledged with the next block's request while more follow; the last one
// invokes the method (or for a list each method) with the joined parameters.
Bytes MeterEngine::ActionBlock(uint8_t invoke, const BlockSA &block) {
    switch (incoming_.Take(block.Number, block.Last, block.Raw)) {
    case IncomingBlocks::Outcome::Accepted:
        // The number sent back is that of the block just taken: block 3 is answered with 3.
        return WithBlockNumber({kActionResponse, 0x04, invoke}, block.Number);
    case IncomingBlocks::Outcome::OutOfTurn:
    case IncomingBlocks::Outcome::TooLong:
        return Refused(invoke, kLongActionAborted);
    case IncomingBlocks::Outcome::Complete:
        break;
    }
    if (!incomingList_) {
        const Bytes &parameters = incoming_.Joined();
        // The joined bytes must be one Data value with nothing after it; otherwise the method is
        // not invoked.
        if (!IsOneDataValue(parameters)) return Refused(invoke, kTypeUnmatched);
        Bytes answer{kActionResponse, 0x01, invoke};
        const Bytes response = SingleActionResponse(incomingTargets_[0], parameters);
        answer.insert(answer.end(), response.begin(), response.end());
        return Fit(std::move(answer), invoke);
    }
    const std::vector<Bytes> parameters = JoinedValueList();
    Bytes answer{kActionResponse, 0x03, invoke};
    AppendLength(answer, incomingTargets_.size());
    for (size_t i = 0; i < incomingTargets_.size(); ++i) {
        // Unlike a list sent whole, a target without parameters is not invoked here. If the joined
        // blocks do not read as a value list, JoinedValueList is empty and every target gets
        // kTypeUnmatched.
        const Bytes response =
            i < parameters.size() ? SingleActionResponse(incomingTargets_[i], parameters[i]) : Bytes{kTypeUnmatched, 0x00};
        answer.insert(answer.end(), response.begin(), response.end());
    }
    // The answer may itself go out in blocks, after the incoming transfer is complete.
    return Fit(std::move(answer), invoke);
}

} // namespace dlmsmeter
