// SPDX-License-Identifier: MIT
// Where the invocation counters come from: the host's callbacks, or the file store under the
// client's system title and the fingerprint of its keys.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "parley.h"
#include "parley/security/counter_store.h"
#include "parley/security/protection.h"

namespace parley {

class Counters {
public:
    // With a ReserveCounter callback in the settings the host's; else the file store at `path`
    // (empty: the default state file).
    Counters(const ParleySettings &settings, const std::string &path, const SystemTitle &title, const Keys &keys);

    // Checks the store before anything is sent.
    void Check() const;
    uint32_t Next();
    // The meter said it expects `expected` or higher.
    void Expected(uint32_t expected);
    // Where the counters are kept, for messages.
    std::string Where() const;

private:
    ParleyReserveCounterCallback reserve_;
    ParleyCounterExpectedCallback expected_;
    void *context_;
    uint32_t floor_;
    SystemTitle title_;
    std::optional<CounterStore> store_;
    std::string titleHex_, fingerprint_;
};

} // namespace parley
