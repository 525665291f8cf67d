// SPDX-License-Identifier: MIT
// The engine's blocks: a Get or Action answer longer than the client takes, cut into Get data blocks
// or Action parameter blocks when the negotiated conformance allows it; and the start of a Set value
// or Action parameters arriving in blocks.
#include "tools/meter/engine.h"

#include "tools/common/error.h"
#include "tools/meter/codes.h"

namespace dlmsmeter {

// What goes into the blocks: for a Get-Response-Normal its Data value, for the other answers
// everything after the invoke id (a Get result list: its count and results; an Action answer: the
// action result, the presence byte and the return parameters, or the count and the responses).
Bytes MeterEngine::Fit(Bytes answer, uint8_t invoke) {
    const bool get = answer[0] == kGetResponse;
    const bool value = get && !(answer[1] == 0x01 && answer[3] != 0x00);
    const bool endless = config_.Misbehave == Misbehaviour::EndlessBlocks && get && value;
    if (!endless && answer.size() + CipherOverhead() <= clientMaxPdu_) return answer;
    if (!(get && Negotiated(kBlockTransferWithGet)) &&
        !(answer[0] == kActionResponse && Negotiated(kBlockTransferWithAction)))
        return Exception(kServiceNotAllowed, kPduTooLong);
    const size_t skip = get && answer[1] == 0x01 ? 4 : 3;
    outgoing_.Start(Bytes(answer.begin() + static_cast<std::ptrdiff_t>(skip), answer.end()), endless);
    outgoingTag_ = answer[0];
    return NextOutgoingBlock(invoke);
}

Bytes MeterEngine::NextOutgoingBlock(uint8_t invoke) {
    const size_t overhead = CipherOverhead() + kBlockHeader;
    const size_t room = clientMaxPdu_ > overhead + 16 ? clientMaxPdu_ - overhead : 16;
    bool last = false;
    const Bytes raw = outgoing_.Next(room, last);
    Bytes answer{outgoingTag_, 0x02, invoke, static_cast<uint8_t>(last ? 1 : 0)};
    dlmstool::Append32(answer, outgoing_.Number());
    if (outgoingTag_ == kGetResponse) answer.push_back(0x00); // raw data, not a data-access-result
    dlmstool::AppendLength(answer, raw.size());
    answer.insert(answer.end(), raw.begin(), raw.end());
    return answer;
}

BlockSA MeterEngine::StartIncoming(dlmstool::ByteReader &reader, uint8_t tag, bool list) {
    incomingTag_ = tag;
    incomingList_ = list;
    const bool selection = tag == kSetRequest; // Set descriptors carry selective access, Action's do not
    incomingTargets_ = list ? ReadDescriptorList(reader, selection)
                            : std::vector<Descriptor>{ReadDescriptor(reader, selection)};
    return ReadBlock(reader);
}

std::vector<Bytes> MeterEngine::JoinedValueList() const {
    try {
        dlmstool::ByteReader reader(incoming_.Joined(), "value list");
        return ReadValueList(reader);
    } catch (const dlmstool::ToolError &) {
        return {};
    }
}

} // namespace dlmsmeter
