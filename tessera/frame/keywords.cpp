// The keyword lookup: an open-addressing hash table over the names 0 to 418, built at compile time.
#include "tessera/frame/keywords.h"

#include <array>

#include "tessera/frame/exception.h"

namespace tessera {
namespace {

constexpr size_t kSlots = 4096; // a power of two, ten times the number of names: probes stay short
constexpr uint16_t kEmpty = kNoKeyword;

struct THashTable {
    std::array<uint16_t, kSlots> Slot{};
    int LongestProbe = 0;
};

constexpr bool AllNamesDistinct() {
    for (int i = 0; i < kKeywordCount; ++i)
        for (int j = i + 1; j < kKeywordCount; ++j)
            if (detail::kKeywordNames[i] == detail::kKeywordNames[j]) return false;
    return true;
}
static_assert(AllNamesDistinct(),
              "every keyword has its own XML name, so the first equal name is the only one");

constexpr THashTable BuildTable() {
    THashTable t;
    for (auto &s : t.Slot)
        s = kEmpty;
    // "Last" (entry 419) is left out: the reader never matches it.
    for (int k = 0; k < xmlLast; ++k) {
        size_t i = HashOf(detail::kKeywordNames[k]) & (kSlots - 1);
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

constexpr THashTable kTable = BuildTable();
static_assert(kTable.LongestProbe <= 3, "the keyword hash keeps probes short");

} // namespace

uint16_t FindKeyword(std::string_view name) noexcept {
    size_t i = HashOf(name) & (kSlots - 1);
    for (;;) {
        uint16_t k = kTable.Slot[i];
        if (k == kEmpty) return kNoKeyword;
        std::string_view candidate = detail::kKeywordNames[k];
        if (candidate.size() == name.size() && detail::SameBytes(candidate.data(), name.data(), name.size()))
            return k;
        i = (i + 1) & (kSlots - 1);
    }
}

TXmlKeyword KeywordOf(std::string_view name) {
    uint16_t k = FindKeyword(name);
    if (k == kNoKeyword) Throw("Unknown Identifier ", name);
    return static_cast<TXmlKeyword>(k);
}

} // namespace tessera
