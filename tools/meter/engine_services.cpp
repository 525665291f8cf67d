// The engine's services on the object model: Get (with data blocks), Set and Action.
#include "tools/meter/engine.h"

#include <algorithm>

#include "tools/common/apdu_bytes.h"
#include "tools/common/error.h"
#include "tools/meter/association.h"
#include "tools/meter/codes.h"

namespace dlmsmeter {
namespace {
using dlmstool::Append32;
using dlmstool::AppendLength;
using dlmstool::ByteReader;

// Serves Get, Set and Action requests on the object model. Each method reads the head with
// ReadHead, answers kinds it does not handle with an exception, and calls the model only when
// authenticated_ is set; Action passes method 1 of the association object to ReplyToChallenge
// before that test. A Get result too long for the client waits in pending_ and leaves through
// NextBlock, one block per request, with pendingPosition_ and blockNumber_ holding the progress
// between calls.
LogicalName NameOf(const Bytes &bytes) {
    LogicalName name{};
    // The input must not be longer than a LogicalName; ReadDescriptor takes exactly six bytes for
    // it.
    std::copy(bytes.begin(), bytes.end(), name.begin());
    return name;
}

struct Descriptor {
    uint16_t ClassId;
    LogicalName Name;
    uint8_t Id; // attribute or method
};

Descriptor ReadDescriptor(ByteReader &reader) {
    Descriptor d;
    d.ClassId = reader.U16();
    d.Name = NameOf(reader.Take(6));
    d.Id = reader.U8();
    return d;
}

// The head of a request: tag, kind and invoke id; for the normal kind (1) also the descriptor.
struct Head {
    uint8_t Kind = 0;
    uint8_t Invoke = 0;
    Descriptor Target{};
};

// For kind 1 the reader is left just behind the descriptor, where Set expects the selective access
// byte and Action the presence byte. For other kinds Target stays zeroed.
Head ReadHead(ByteReader &reader) {
    reader.U8();
    Head head;
    head.Kind = reader.U8();
    head.Invoke = reader.U8();
    if (head.Kind == 1) head.Target = ReadDescriptor(reader);
    return head;
}

Bytes BlockFailure(uint8_t invoke, uint32_t block, uint8_t code) {
    // A failure goes out as a last block, hence the final 0x01; the 0x01 before the code marks an
    // error where NextBlock writes 0x00 for raw data.
    Bytes answer{kGetResponse, 0x02, invoke, 0x01};
    Append32(answer, block);
    answer.insert(answer.end(), {0x01, code});
    return answer;
}

} // namespace

Bytes MeterEngine::Get(const Bytes &request) {
    ByteReader reader(request, "GetRequest");
    const Head head = ReadHead(reader);
    const uint8_t invoke = head.Invoke;
    if (head.Kind == 2) {
        const uint32_t block = reader.U32();
        // NextBlock empties pending_ along with the last block, so empty means that no transfer is
        // running.
        if (pending_.empty()) return BlockFailure(invoke, block, kNoLongGetInProgress);
        // blockNumber_ still holds the number of the block sent last, which the client must repeat
        // to get the next. Another number drops the rest of the value.
        if (block != blockNumber_) {
            pending_.clear();
            return BlockFailure(invoke, block, kDataBlockNumberInvalid);
        }
        return NextBlock(invoke);
    }
    if (head.Kind != 1) return Exception(kServiceUnknown, kServiceNotSupported);
    const Descriptor &d = head.Target;
    GetResult result = authenticated_ ? model_.Get(d.ClassId, d.Name, d.Id) : GetResult{kReadWriteDenied, {}};
    if (result.Code != kSuccess) return {kGetResponse, 0x01, invoke, 0x01, result.Code};
    const size_t overhead = config_.Ciphered ? kCipherOverhead : 0;
    // The 4 covers tag, kind, invoke id and result choice. Without ciphering and with a limit of
    // 128, 124 data bytes fit and 125 go into blocks.
    if (result.Data.size() + 4 + overhead <= clientMaxPdu_) {
        Bytes answer{kGetResponse, 0x01, invoke, 0x00};
        answer.insert(answer.end(), result.Data.begin(), result.Data.end());
        return answer;
    }
    pending_ = std::move(result.Data);
    pendingPosition_ = 0;
    blockNumber_ = 0;
    return NextBlock(invoke);
}

Bytes MeterEngine::NextBlock(uint8_t invoke) {
    const size_t overhead = (config_.Ciphered ? kCipherOverhead : 0) + kBlockHeader;
    // The comparison comes first because the unsigned subtraction would wrap for a small limit.
    // With an overhead of 20, a limit of 37 leaves room for 17 bytes, and 36 or less gives the
    // floor of 16.
    const size_t room = clientMaxPdu_ > overhead + 16 ? clientMaxPdu_ - overhead : 16;
    const size_t take = std::min(room, pending_.size() - pendingPosition_);
    // With room for 100, a value of 250 bytes leaves as 100, 100 and 50, and the third block is
    // marked last.
    const bool last = pendingPosition_ + take == pending_.size();
    Bytes answer{kGetResponse, 0x02, invoke, static_cast<uint8_t>(last ? 1 : 0)};
    // Counted up before use, so the first block after Get's reset carries number 1.
    Append32(answer, ++blockNumber_);
    answer.push_back(0x00);
    AppendLength(answer, take);
    const auto begin = pending_.begin() + static_cast<std::ptrdiff_t>(pendingPosition_);
    answer.insert(answer.end(), begin, begin + static_cast<std::ptrdiff_t>(take));
    pendingPosition_ += take;
    if (last) pending_.clear();
    return answer;
}

Bytes MeterEngine::Set(const Bytes &request) {
    ByteReader reader(request, "SetRequest");
    const Head head = ReadHead(reader);
    if (head.Kind != 1) return Exception(kServiceUnknown, kServiceNotSupported);
    if (reader.U8() != 0) return {kSetResponse, 0x01, head.Invoke, kReadWriteDenied}; // no selective access
    const Bytes value = reader.Take(reader.Remaining());
    const uint8_t code = authenticated_
                             ? model_.Set(head.Target.ClassId, head.Target.Name, head.Target.Id, value)
                             : uint8_t{kReadWriteDenied};
    return {kSetResponse, 0x01, head.Invoke, code};
}

Bytes MeterEngine::Action(const Bytes &request) {
    ByteReader reader(request, "ActionRequest");
    const Head head = ReadHead(reader);
    if (head.Kind != 1) return Exception(kServiceUnknown, kServiceNotSupported);
    const Bytes parameters = reader.U8() != 0 ? reader.Take(reader.Remaining()) : Bytes{};
    // Tested ahead of authenticated_, because this call is what sets that flag for a GMAC client.
    if (head.Target.ClassId == kAssociationClass && head.Target.Name == kAssociationName &&
        head.Target.Id == 1)
        return ReplyToChallenge(head.Invoke, parameters);
    const uint8_t code =
        authenticated_ ? model_.Action(head.Target.ClassId, head.Target.Name, head.Target.Id, parameters)
                       : uint8_t{kReadWriteDenied};
    // The closing 0x00 says that no return parameters follow.
    return {kActionResponse, 0x01, head.Invoke, code, 0x00};
}

} // namespace dlmsmeter
