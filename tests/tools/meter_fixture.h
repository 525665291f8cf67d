// SPDX-License-Identifier: MIT
// A simulated meter behind libsextant's client over the in-memory link, and an OpenSSL view of
// suite-0 GCM as an oracle independent of ferrule.
#pragma once

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "sextant.h"
#include "tests/support/hex.h"
#include "tools/meter/memory_link.h"

namespace toolstest {

using Bytes = std::vector<uint8_t>;

class MeterLink {
public:
    explicit MeterLink(
        const dlmsmeter::MeterConfig &config, int32_t clientAddress = 16,
        dlmsmeter::ObjectModel::Clock clock = [] { return std::time(nullptr); });
    ~MeterLink();

    // The HDLC connect's outcome (Code 0 on success).
    const HDLCResult &Connected() const { return connect_; }
    // One request for one response; an HDLC failure is reported as the failure text in `failure`.
    Bytes Exchange(const Bytes &request, std::string *failure = nullptr);
    dlmsmeter::MemoryMeter &Meter() { return meter_; }
    HDLCLink &Link() { return link_; }

private:
    dlmsmeter::MemoryMeter meter_;
    HDLCLink link_{};
    HDLCResult connect_{};
};

// AES-128-GCM by OpenSSL: ciphertext followed by the 16-byte tag.
Bytes GcmSeal(const Bytes &key, const Bytes &iv, const Bytes &aad, const Bytes &plain);
// The plaintext, or a failure when the 16-byte tag (only its first `tagLength` bytes are given) differs.
bool GcmOpen(const Bytes &key, const Bytes &iv, const Bytes &aad, const Bytes &cipher, const Bytes &tag,
             Bytes &plain);

inline Bytes Hex(const std::string &text) {
    return test_support::FromHex<Bytes>(text);
}
Bytes Concat(std::initializer_list<Bytes> parts);

} // namespace toolstest
