// SPDX-License-Identifier: MIT
// The keyword lookup: an open-addressing hash table over every keyword's name but the closing
// xmlLast, built at compile time.
#include "tessera/frame/keywords.h"

#include <array>

#include "tessera/frame/exception.h"

namespace tessera {
namespace {

constexpr size_t kSlots = detail::kKeywordSlots;
constexpr uint16_t kEmpty = kNoKeyword;

constexpr bool AllNamesDistinct() {
    for (int i = 0; i < kKeywordCount; ++i)
        for (int j = i + 1; j < kKeywordCount; ++j)
            if (detail::kKeywordNames[i] == detail::kKeywordNames[j]) return false;
    return true;
}
static_assert(AllNamesDistinct(),
              "every keyword has its own XML name, so the first equal name is the only one");

constexpr detail::TKeywordTable BuildTable() {
    detail::TKeywordTable t;
    for (auto &s : t.Slot)
        s = kEmpty;
    // xmlLast is left out: the reader never matches it.
    for (int k = 0; k < xmlLast; ++k) {
        std::string_view name = detail::kKeywordNames[k];
        size_t i = HashOf(NameKeyOf(name.data(), name.size()), name.size()) & (kSlots - 1);
        int probe = 1;
        while (t.Slot[i] != kEmpty) {
            i = (i + 1) & (kSlots - 1);
            ++probe;
        }
        t.Slot[i] = static_cast<uint16_t>(k);
        if (probe > t.LongestProbe) t.LongestProbe = probe;
    }
    return t;
}

} // namespace

namespace detail {

constexpr TKeywordTable kKeywordTable = BuildTable();
static_assert(kKeywordTable.LongestProbe <= 2, "the keyword hash keeps probes short");

} // namespace detail

TXmlKeyword KeywordOf(std::string_view name) {
    uint16_t k = FindKeyword(name);
    if (k == kNoKeyword) Throw("Unknown Identifier ", name);
    return static_cast<TXmlKeyword>(k);
}

} // namespace tessera
