// SPDX-License-Identifier: MIT
#include "tools/meter/memory_link.h"

namespace dlmsmeter {
namespace {

// The callbacks carry no context argument, so they find their meter through this pointer;
// constructor and destructor keep it as a stack linked by previous_.
MemoryMeter *active = nullptr;

} // namespace

MemoryMeter::MemoryMeter(const MeterConfig &config, ObjectModel::Clock clock)
    : engine_(config, std::move(clock)),
      hdlc_(
          config.Address, config.ClientAddress, config.MaxInfo, config.Window,
          [this](const Bytes &request) { return engine_.Handle(request); },
          [this] { engine_.EndAssociation(); }),
      previous_(active) {
    active = this;
}

MemoryMeter::~MemoryMeter() {
    // Holds only when meters are destroyed in reverse order of construction; otherwise active
    // could be left pointing to a destroyed one.
    active = previous_;
}

void MemoryMeter::PutBytes(const uint8_t *bytes, int32_t count) {
    if (!active || active->silent_) return;
    // Reuses the buffer once it is read to the end; unread answers stay in front of new ones.
    if (active->position_ == active->out_.size()) {
        active->out_.clear();
        active->position_ = 0;
    }
    active->hdlc_.Receive(bytes, static_cast<size_t>(count), active->out_);
}

int32_t MemoryMeter::GetByte(uint8_t *byte) {
    if (!active || active->position_ >= active->out_.size()) return 0;
    *byte = active->out_[active->position_++];
    return 1;
}

} // namespace dlmsmeter
