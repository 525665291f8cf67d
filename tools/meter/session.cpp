// SPDX-License-Identifier: MIT
#include "tools/meter/session.h"

#include <cstdlib>

#include "tools/common/error.h"
#include "tools/meter/codes.h"

namespace dlmsmeter {
namespace {

// Get, Set and Action requests, plain or glo-ciphered.
bool IsDataService(const Bytes &request) {
    if (request.empty()) return false;
    const auto plain = dlmstool::PlainTagOf(request[0]);
    const uint8_t tag = plain ? *plain : request[0];
    return tag == kGetRequest || tag == kSetRequest || tag == kActionRequest;
}

} // namespace

Session::Session(MeterEngine &engine, const MeterConfig &config, bool wrapper, bool modeE)
    : engine_(engine), config_(config), wrapper_(wrapper),
      hdlc_(
          config.Address, config.ClientAddress, config.MaxInfo, config.Window,
          [this](const Bytes &request) { return Application(request); }, [this] { engine_.EndAssociation(); }),
      wrapperServer_(config.Address.Upper, config.ClientAddress,
                     [this](const Bytes &request) { return Application(request); }),
      modeE_(modeE) {
    if (config.Misbehave == Misbehaviour::SlowHeader) wrapperServer_.AnnounceLength(0xFFFF);
}

bool Session::Trickles() const {
    return config_.Misbehave == Misbehaviour::Trickle || config_.Misbehave == Misbehaviour::SlowHeader;
}

Bytes Session::Application(const Bytes &request) {
    Bytes answer = engine_.Handle(request);
    if (config_.Misbehave == Misbehaviour::DropMidResponse && IsDataService(request)) cutAnswer_ = true;
    return answer;
}

Bytes Session::Receive(const uint8_t *data, size_t size) {
    Bytes out;
    if (finished_ || config_.Misbehave == Misbehaviour::Silent) return out;
    if (config_.Misbehave == Misbehaviour::Garbage) {
        for (size_t i = 0; i < size + 8; ++i)
            out.push_back(static_cast<uint8_t>(std::rand()));
        return out;
    }
    if (modeE_ && !opening_.HdlcStarted()) {
        const size_t used = opening_.Receive(data, size, out);
        data += used;
        size -= used;
    }
    if (!wrapper_ && size > 0) {
        const bool wasConnected = hdlc_.Connected();
        hdlc_.Receive(data, size, out);
        if (modeE_ && wasConnected && !hdlc_.Connected()) opening_.Restart(); // DISC: sign on again
    } else if (wrapper_) {
        try {
            if (!wrapperServer_.Receive(data, size, out)) finished_ = true;
        } catch (const dlmstool::ToolError &) {
            finished_ = true; // an answer the wrapper cannot carry
        }
    }
    if (cutAnswer_) {
        out.resize(out.size() / 2);
        finished_ = true;
    }
    return out;
}

} // namespace dlmsmeter
