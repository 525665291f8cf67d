// The keyword lookup: an open-addressing hash table over the names 0 to 418, built at compile time.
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
    for (int k = 0; k < kKeywordCount; ++k) {
        std::string_view name = detail::kKeywordNames[k];
        t.Words[static_cast<size_t>(k)] = NameWordsOf(name.data(), name.size());
    }
    // "Last" (entry 419) is left out: the reader never matches it.
    for (int k = 0; k < xmlLast; ++k) {
        size_t i = HashOf(t.Words[static_cast<size_t>(k)], detail::kKeywordNames[k].size()) & (kSlots - 1);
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

uint16_t FindLongKeyword(std::string_view name, TNameWords w) noexcept {
    return ProbeKeyword(name, w, [&](uint16_t k) {
        return SameBytes(kKeywordNames[k].data() + 8, name.data() + 8, name.size() - 16);
    });
}

} // namespace detail

uint16_t FindKeyword(std::string_view name, size_t readable) noexcept {
    const size_t n = name.size();
    return FindKeyword(name, {FirstWordOf(name.data(), n, readable), n > 8 ? detail::LoadBytes(name.data() + n - 8, 8) : 0});
}

TXmlKeyword KeywordOf(std::string_view name) {
    uint16_t k = FindKeyword(name);
    if (k == kNoKeyword) Throw("Unknown Identifier ", name);
    return static_cast<TXmlKeyword>(k);
}

} // namespace tessera
