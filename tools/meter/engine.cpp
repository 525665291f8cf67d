#include "tools/meter/engine.h"

#include <algorithm>

#include "tools/common/apdu_bytes.h"
#include "tools/common/error.h"
#include "tools/meter/association.h"

namespace dlmsmeter {
namespace {

using dlmstool::Append32;
using dlmstool::AppendLength;
using dlmstool::ByteReader;
using dlmstool::ToolError;

constexpr uint8_t kGetRequest = 0xC0, kSetRequest = 0xC1, kActionRequest = 0xC3;
constexpr uint8_t kGetResponse = 0xC4, kSetResponse = 0xC5, kActionResponse = 0xC7;
constexpr uint8_t kExceptionResponse = 0xD8;
// Exception state errors and service errors.
constexpr uint8_t kServiceNotAllowed = 1, kServiceUnknown = 2;
constexpr uint8_t kOperationNotPossible = 1, kServiceNotSupported = 2, kDecipheringError = 5,
                  kInvocationCounterError = 6;
// acse-service-user diagnostics
constexpr uint8_t kNoReason = 1, kContextNotSupported = 2, kCallingTitleNotRecognized = 3,
                  kMechanismNotRecognised = 11, kMechanismRequired = 12, kAuthenticationFailure = 13;
constexpr uint8_t kNoLongGetInProgress = 16, kDataBlockNumberInvalid = 19;
constexpr uint32_t kSupportedConformance = ConformanceBit(11) | ConformanceBit(19) | ConformanceBit(20) |
                                           ConformanceBit(23); // block transfer with get, get, set, action
constexpr size_t kCipherOverhead = 1 + 3 + 5 + 12;             // tag, length, security header, tag
constexpr size_t kBlockHeader = 1 + 1 + 1 + 1 + 4 + 1 + 3;

Bytes Exception(uint8_t state, uint8_t service) {
    return {kExceptionResponse, state, service};
}

LogicalName NameOf(const Bytes &bytes) {
    LogicalName name{};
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

Head ReadHead(ByteReader &reader) {
    reader.U8();
    Head head;
    head.Kind = reader.U8();
    head.Invoke = reader.U8();
    if (head.Kind == 1) head.Target = ReadDescriptor(reader);
    return head;
}

Bytes BlockFailure(uint8_t invoke, uint32_t block, uint8_t code) {
    Bytes answer{kGetResponse, 0x02, invoke, 0x01};
    Append32(answer, block);
    answer.insert(answer.end(), {0x01, code});
    return answer;
}

} // namespace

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

Bytes MeterEngine::Reject(uint8_t diagnostic, Bytes userInformation) {
    AssociationResponse response;
    response.Context = config_.Ciphered ? kContextLnCiphered : kContextLn;
    response.Result = 1;
    response.Diagnostic = diagnostic;
    response.UserInformation = std::move(userInformation);
    return BuildAssociationResponse(response);
}

Bytes MeterEngine::Associate(const Bytes &apdu) {
    EndAssociation();
    AssociationRequest request;
    try {
        request = ParseAssociationRequest(apdu);
    } catch (const ToolError &) {
        return Reject(kNoReason);
    }
    const uint8_t context = config_.Ciphered ? kContextLnCiphered : kContextLn;
    if (request.Context != context) return Reject(kContextNotSupported);
    const uint8_t mechanism = config_.Auth == Authentication::None  ? kMechanismNone
                              : config_.Auth == Authentication::Low ? kMechanismLow
                                                                    : kMechanismGmac;
    if (mechanism != kMechanismNone && !request.Mechanism) return Reject(kMechanismRequired);
    if (request.Mechanism.value_or(kMechanismNone) != mechanism) return Reject(kMechanismNotRecognised);
    const bool needsTitle = config_.Ciphered || mechanism == kMechanismGmac;
    if (needsTitle && request.CallingTitle.size() != 8) return Reject(kCallingTitleNotRecognized);
    const Bytes secret = request.CallingAuthentication.value_or(Bytes{});
    if (mechanism == kMechanismLow && secret != Bytes(config_.Password.begin(), config_.Password.end()))
        return Reject(kAuthenticationFailure);
    if (mechanism == kMechanismGmac && (secret.size() < 8 || secret.size() > 64))
        return Reject(kAuthenticationFailure);
    if (!request.UserInformation || request.UserInformation->empty()) return Reject(kNoReason);

    Bytes initiate = *request.UserInformation;
    if (config_.Ciphered) {
        try {
            ByteReader reader(initiate, "glo-InitiateRequest");
            if (reader.U8() != 0x21) throw ToolError("plain InitiateRequest");
            const Bytes frame = reader.Take(reader.Length());
            const uint32_t counter = dlmstool::FrameCounter(frame);
            if (lastClientCounter_ && counter <= *lastClientCounter_) throw ToolError("replayed counter");
            initiate = dlmstool::Unprotect(frame, request.CallingTitle, config_.Security);
            lastClientCounter_ = counter;
            securityControl_ = static_cast<uint8_t>(frame[0] & 0x30);
        } catch (const ToolError &) {
            return Reject(kNoReason,
                          BuildConfirmedServiceError(0, 6)); // application-reference: deciphering error
        }
    }
    InitiateRequest initiateRequest;
    try {
        initiateRequest = ParseInitiateRequest(initiate);
    } catch (const ToolError &) {
        return Reject(kNoReason);
    }
    if (initiateRequest.Version < 6) return Reject(kNoReason, BuildConfirmedServiceError(6, 1));
    const uint32_t conformance = initiateRequest.Conformance & kSupportedConformance;
    if (conformance == 0) return Reject(kNoReason, BuildConfirmedServiceError(6, 2));
    if (initiateRequest.MaxPdu != 0 && initiateRequest.MaxPdu < 64)
        return Reject(kNoReason, BuildConfirmedServiceError(6, 3));

    AssociationResponse response;
    response.Context = context;
    if (needsTitle) response.RespondingTitle = config_.Security.SystemTitle;
    Bytes initiateResponse = BuildInitiateResponse(conformance, static_cast<uint16_t>(config_.MaxPdu));
    if (config_.Ciphered)
        initiateResponse = dlmstool::WrapCiphered(
            0x28, dlmstool::Protect(securityControl_ ? securityControl_ : 0x30, initiateResponse,
                                    config_.Security, NextCounter()));
    response.UserInformation = initiateResponse;
    if (mechanism == kMechanismGmac) {
        response.Mechanism = mechanism;
        challengeFromClient_ = secret;
        challengeToClient_ = dlmstool::RandomChallenge();
        response.RespondingAuthentication = challengeToClient_;
    }
    clientTitle_ = request.CallingTitle;
    const uint16_t clientMax = initiateRequest.MaxPdu == 0 ? 0xFFFF : initiateRequest.MaxPdu;
    clientMaxPdu_ = static_cast<uint16_t>(std::min<unsigned>(clientMax, config_.MaxPdu));
    associated_ = true;
    authenticated_ = mechanism != kMechanismGmac;
    return BuildAssociationResponse(response);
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

Bytes MeterEngine::Get(const Bytes &request) {
    ByteReader reader(request, "GetRequest");
    const Head head = ReadHead(reader);
    const uint8_t invoke = head.Invoke;
    if (head.Kind == 2) {
        const uint32_t block = reader.U32();
        if (pending_.empty()) return BlockFailure(invoke, block, kNoLongGetInProgress);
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
    const size_t room = clientMaxPdu_ > overhead + 16 ? clientMaxPdu_ - overhead : 16;
    const size_t take = std::min(room, pending_.size() - pendingPosition_);
    const bool last = pendingPosition_ + take == pending_.size();
    Bytes answer{kGetResponse, 0x02, invoke, static_cast<uint8_t>(last ? 1 : 0)};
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
    if (head.Target.ClassId == kAssociationClass && head.Target.Name == kAssociationName &&
        head.Target.Id == 1)
        return ReplyToChallenge(head.Invoke, parameters);
    const uint8_t code =
        authenticated_ ? model_.Action(head.Target.ClassId, head.Target.Name, head.Target.Id, parameters)
                       : uint8_t{kReadWriteDenied};
    return {kActionResponse, 0x01, head.Invoke, code, 0x00};
}

Bytes MeterEngine::ReplyToChallenge(uint8_t invoke, const Bytes &parameters) {
    const Bytes refused{kActionResponse, 0x01, invoke, kReadWriteDenied, 0x00};
    if (challengeToClient_.empty() || parameters.size() < 2 || parameters[0] != 0x09) return refused;
    ByteReader reader(parameters, "reply_to_HLS_authentication");
    reader.U8();
    const Bytes answer = reader.Take(reader.Length());
    if (!dlmstool::CheckGmacResponse(answer, challengeToClient_, clientTitle_, config_.Security)) {
        EndAssociation();
        return refused;
    }
    authenticated_ = true;
    challengeToClient_.clear();
    const Bytes proof = dlmstool::GmacResponse(challengeFromClient_, config_.Security, NextCounter());
    Bytes response{kActionResponse, 0x01, invoke, kSuccess, 0x01, 0x00, 0x09};
    AppendLength(response, proof.size());
    response.insert(response.end(), proof.begin(), proof.end());
    return response;
}

} // namespace dlmsmeter
