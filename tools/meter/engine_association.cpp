// SPDX-License-Identifier: MIT
// The engine's associations: the AARQ checked and answered, and the HLS-GMAC challenge.
#include "tools/meter/engine.h"

#include <algorithm>

#include "tools/common/apdu_bytes.h"
#include "tools/common/error.h"
#include "tools/meter/association.h"
#include "tools/meter/codes.h"

namespace dlmsmeter {
using dlmstool::AppendLength;
using dlmstool::ByteReader;
using dlmstool::ToolError;

// Opens an association from an AARQ and, for HLS-GMAC, completes it with the challenge exchange.
// Associate calls EndAssociation, then checks the request from the outside in: context, mechanism,
// title, secret, and last the InitiateRequest, which a ciphered configuration deciphers first. A
// failed check returns through Reject, and the client's title, limits and flags are stored only
// after the last check. With GMAC the association then exists but stays unauthenticated until
// ReplyToChallenge accepts the client's answer to the challenge kept in challengeToClient_.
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
    // A missing mechanism and a wrong one get different diagnostics. On the next line an absent
    // mechanism counts as kMechanismNone, so a client that offers one to a meter without
    // authentication is refused too.
    if (mechanism != kMechanismNone && !request.Mechanism) return Reject(kMechanismRequired);
    if (request.Mechanism.value_or(kMechanismNone) != mechanism) return Reject(kMechanismNotRecognised);
    const bool needsTitle = config_.Ciphered || mechanism == kMechanismGmac;
    if (needsTitle && request.CallingTitle.size() != 8) return Reject(kCallingTitleNotRecognized);
    const Bytes secret = request.CallingAuthentication.value_or(Bytes{});
    if (mechanism == kMechanismLow && secret != Bytes(config_.Password.begin(), config_.Password.end()))
        return Reject(kAuthenticationFailure);
    // An absent authentication value has become an empty secret by now and fails here; lengths 8
    // and 64 both pass.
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
            // The counter is tested before the deciphering but recorded only after it, so a frame
            // on which Unprotect throws leaves the record as it was.
            if (!clientCounters_.Fresh(request.CallingTitle, counter)) throw ToolError("replayed counter");
            initiate = dlmstool::Unprotect(frame, request.CallingTitle, config_.Security);
            clientCounters_.Record(request.CallingTitle, counter);
            // Keeps the authentication (0x10) and encryption (0x20) bits, so that the
            // InitiateResponse is protected the way the request was.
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
    // Only bits set on both sides survive: 0x18 proposed against 0x11 configured gives 0x10. Zero
    // means there is no service in common.
    const uint32_t conformance = initiateRequest.Conformance & config_.Conformance;
    if (conformance == 0) return Reject(kNoReason, BuildConfirmedServiceError(6, 2));
    // Zero passes because it states no limit; 1 to 63 are refused.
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
        // Kept until ReplyToChallenge, where the meter proves itself over it once the client has
        // answered.
        challengeFromClient_ = secret;
        challengeToClient_ = dlmstool::RandomChallenge();
        response.RespondingAuthentication = challengeToClient_;
    }
    clientTitle_ = request.CallingTitle;
    // Zero becomes 0xFFFF so that the minimum picks the meter's own limit: with config_.MaxPdu at
    // 1024, a client's 0 gives 1024 and its 512 gives 512.
    const uint16_t clientMax = initiateRequest.MaxPdu == 0 ? 0xFFFF : initiateRequest.MaxPdu;
    clientMaxPdu_ = static_cast<uint16_t>(std::min<unsigned>(clientMax, config_.MaxPdu));
    conformance_ = conformance;
    associated_ = true;
    authenticated_ = mechanism != kMechanismGmac;
    return BuildAssociationResponse(response);
}

ActionResult MeterEngine::ReplyToChallenge(const Bytes &parameters) {
    const ActionResult refused{kReadWriteDenied, {}};
    // An empty challengeToClient_ means no exchange is waiting. The parameters must be an
    // octet-string, tag 0x09; this refusal leaves the association as it is, while a wrong answer
    // below ends it.
    if (challengeToClient_.empty() || parameters.size() < 2 || parameters[0] != 0x09) return refused;
    ByteReader reader(parameters, "reply_to_HLS_authentication");
    reader.U8();
    const Bytes answer = reader.Take(reader.Length());
    if (!dlmstool::CheckGmacResponse(answer, challengeToClient_, clientTitle_, config_.Security)) {
        EndAssociation();
        return refused;
    }
    authenticated_ = true;
    // Makes the challenge good for one reply: a second one stops at the first check above.
    challengeToClient_.clear();
    const Bytes proof = dlmstool::GmacResponse(challengeFromClient_, config_.Security, NextCounter());
    Bytes value{0x09};
    AppendLength(value, proof.size());
    value.insert(value.end(), proof.begin(), proof.end());
    return {kSuccess, value};
}

} // namespace dlmsmeter
