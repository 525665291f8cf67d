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
    void Trace(ParleyTraceKind kind, const uint8_t *data, size_t size);
    void Progress(int64_t bytes, int32_t blocks) const {
        if (progress_) progress_(context_, bytes, blocks);
    }

private:
    ParleyTraceCallback trace_;
    ParleyProgressCallback progress_;
    void *context_;
    Bytes secret_;
    Bytes masked_;
    Bytes mask_;
};

} // namespace parley
