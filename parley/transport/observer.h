// SPDX-License-Identifier: MIT
// The host's trace and progress callbacks, with the session's secrets masked out of every byte string
// before the host sees it.
#pragma once

#include <cstdint>

#include "parley.h"
#include "parley/bytes.h"

namespace parley {

class Observer {
public:
    Observer(ParleyTraceCallback trace, ParleyProgressCallback progress, void *context, Bytes secret)
        : trace_(trace), progress_(progress), context_(context), secret_(std::move(secret)) {}

    bool Tracing() const { return trace_ != nullptr; }
    bool Watching() const { return progress_ != nullptr; }
    void Trace(ParleyTraceKind kind, const uint8_t *data, size_t size);
    // The bytes received in the current call so far, with the data blocks joined so far.
    void Progress(int64_t bytes) const {
        if (progress_) progress_(context_, bytes, blocks_);
    }
    void SetBlocks(int32_t blocks) { blocks_ = blocks; }

private:
    ParleyTraceCallback trace_;
    ParleyProgressCallback progress_;
    void *context_;
    Bytes secret_;
    int32_t blocks_ = 0;
    Bytes masked_;
    Bytes mask_;
};

} // namespace parley
