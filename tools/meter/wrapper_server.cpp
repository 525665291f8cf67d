// SPDX-License-Identifier: MIT
#include "tools/meter/wrapper_server.h"

#include "tools/common/error.h"
#include "tools/common/wrapper.h"

namespace dlmsmeter {

WrapperServer::WrapperServer(uint16_t server, int client, Application application)
    : server_(server), client_(client), application_(std::move(application)) {}

bool WrapperServer::Receive(const uint8_t *data, size_t size, Bytes &out) {
    input_.insert(input_.end(), data, data + size);
    while (input_.size() >= dlmstool::kWrapperHeaderSize) {
        dlmstool::WrapperHeader header;
        try {
            header = dlmstool::DecodeWrapperHeader(input_.data());
        } catch (const dlmstool::ToolError &) {
            input_.clear();
            return false;
        }
        const size_t total = dlmstool::kWrapperHeaderSize + header.Length;
        if (input_.size() < total) break;
        const Bytes request(input_.begin() + dlmstool::kWrapperHeaderSize,
                            input_.begin() + static_cast<std::ptrdiff_t>(total));
        input_.erase(input_.begin(), input_.begin() + static_cast<std::ptrdiff_t>(total));
        const bool ours = header.Destination == server_ && (client_ < 0 || header.Source == client_);
        if (!ours) continue;
        Bytes answer = application_(request);
        if (answer.empty()) continue;
        if (announced_ != 0 && answer.size() < announced_) answer.resize(announced_);
        const Bytes wrapped = dlmstool::EncodeWrapped(header.Destination, header.Source, answer);
        out.insert(out.end(), wrapped.begin(), wrapped.end());
    }
    return true;
}

} // namespace dlmsmeter
