// SPDX-License-Identifier: MIT
// The last invocation counter the meter accepted from each client system title (8 bytes), kept while
// it runs, across associations and connections.
#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace dlmsmeter {

class ClientCounters {
public:
    // The last counter accepted from the title, if any.
    std::optional<uint32_t> Last(const std::vector<uint8_t> &title) const {
        const auto found = last_.find(Key(title));
        if (found == last_.end()) return std::nullopt;
        return found->second;
    }
    // True when `counter` is above the title's last one (or the title is new).
    bool Fresh(const std::vector<uint8_t> &title, uint32_t counter) const {
        const auto last = Last(title);
        return !last || counter > *last;
    }
    void Record(const std::vector<uint8_t> &title, uint32_t counter) { last_[Key(title)] = counter; }

private:
    static uint64_t Key(const std::vector<uint8_t> &title) {
        uint64_t key = 0;
        for (const uint8_t byte : title)
            key = key << 8 | byte;
        return key;
    }
    std::unordered_map<uint64_t, uint32_t> last_;
};

} // namespace dlmsmeter
