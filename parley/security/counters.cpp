// SPDX-License-Identifier: MIT
#include "parley/security/counters.h"

#include "parley/failure.h"

namespace parley {

// Hands out the client's invocation counters, from the host's callback or from a file store keyed
// by system title and key fingerprint. The constructor picks one source for the object's life and
// throws when it finds no file to use. Since store_ stays empty only when reserve_ is set, the
// other methods test store_ alone and may then call reserve_ unchecked.
Counters::Counters(const ParleySettings &settings, const std::string &path, const SystemTitle &title,
                   const Keys &keys)
    : reserve_(settings.ReserveCounter), expected_(settings.CounterExpected), context_(settings.CounterContext),
      floor_(settings.CounterFloor), title_(title) {
    if (reserve_) return;
    const std::string file = path.empty() ? DefaultCounterPath() : path;
    if (file.empty())
        BadArgument("neither XDG_STATE_HOME nor HOME is set: name the invocation-counter file");
    store_.emplace(file, path.empty());
    titleHex_ = Hex(title.data(), title.size());
    fingerprint_ = keys.Fingerprint();
}

void Counters::Check() const {
    if (store_) store_->Check();
}

uint32_t Counters::Next() {
    if (store_) return store_->Reserve(titleHex_, fingerprint_, floor_);
    uint32_t counter = 0;
    if (reserve_(context_, title_.data(), &counter) != 0)
        Fail(PARLEY_SECURITY, "the host's counter source gave no invocation counter", PARLEY_SECURITY_COUNTER_STORE);
    // The store is handed the floor; a host's number is compared here. With floor 100, 99 fails
    // and 100 passes.
    if (counter < floor_)
        Fail(PARLEY_SECURITY, "the host's counter source gave " + std::to_string(counter) + ", below the floor " +
                                  std::to_string(floor_),
             PARLEY_SECURITY_COUNTER_STORE);
    return counter;
}

void Counters::Expected(uint32_t expected) {
    // A host that set no such callback is not told.
    if (store_) store_->RaiseTo(titleHex_, fingerprint_, expected);
    else if (expected_) expected_(context_, title_.data(), expected);
}

std::string Counters::Where() const {
    return store_ ? store_->Path() : std::string("the host's counter source");
}

} // namespace parley
