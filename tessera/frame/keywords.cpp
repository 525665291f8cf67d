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
    std::array<TNameWords, kKeywordCount> Words{}; // of every keyword's name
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

constexpr THashTable kTable = BuildTable();
static_assert(kTable.LongestProbe <= 2, "the keyword hash keeps probes short");

// The probe of the table for the name's words; `middle` compares what lies between them.
template <typename Middle> uint16_t Probe(std::string_view name, TNameWords w, Middle &&middle) noexcept {
    const size_t n = name.size();
    size_t i = HashOf(w, n) & (kSlots - 1);
    for (;;) {
        uint16_t k = kTable.Slot[i];
        if (k == kEmpty) return kNoKeyword;
        const TNameWords &c = kTable.Words[k];
        if (c.First == w.First && c.Last == w.Last && detail::kKeywordNames[k].size() == n && middle(k))
            return k;
        i = (i + 1) & (kSlots - 1);
    }
}

// A name longer than 24 bytes, whose middle takes more than one word.
[[gnu::noinline]] uint16_t FindLongKeyword(std::string_view name, TNameWords w) noexcept {
    return Probe(name, w, [&](uint16_t k) {
        return detail::SameBytes(detail::kKeywordNames[k].data() + 8, name.data() + 8, name.size() - 16);
    });
}

} // namespace

uint16_t FindKeyword(std::string_view name, size_t readable) noexcept {
    const size_t n = name.size();
    return FindKeyword(name, {FirstWordOf(name.data(), n, readable), n > 8 ? detail::LoadBytes(name.data() + n - 8, 8) : 0});
}

uint16_t FindKeyword(std::string_view name, TNameWords w) noexcept {
    // The two words cover names up to sixteen bytes; up to 24 the middle is one more word.
    const size_t n = name.size();
    if (n > 24) return FindLongKeyword(name, w);
    return Probe(name, w, [&](uint16_t k) {
        return n <= 16 || detail::LoadBytes(detail::kKeywordNames[k].data() + 8, 8) == detail::LoadBytes(name.data() + 8, 8);
    });
}

TXmlKeyword KeywordOf(std::string_view name) {
    uint16_t k = FindKeyword(name);
    if (k == kNoKeyword) Throw("Unknown Identifier ", name);
    return static_cast<TXmlKeyword>(k);
}

} // namespace tessera
