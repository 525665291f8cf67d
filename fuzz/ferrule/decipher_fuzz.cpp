// SPDX-License-Identifier: MIT
// libFuzzer harness for DeCipher on arbitrary frames and key texts.
//
// Input layout (every part may be cut short by the end of the input):
//   path         1 byte: a row of ferrule::Paths() (modulo their number); a path the CPU lacks gives
//                the next narrower one it has, so every path the CPU runs is fuzzed
//   flags        1 byte: bit 0 a reduced capacity of flags >> 1 bytes for the APDU buffer (else the
//                frame's length)
//   EK text      1 length byte, then that many characters
//   AK text      1 length byte, then that many characters
//   system title 8 bytes
//   frame        the rest
// Every buffer is a heap block of exactly its size, so the sanitizers see any access outside it. A frame
// that opens must protect again, with its own SC and IC, to exactly the same bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ferrule.h"
#include "ferrule/engine.h"

namespace {

struct Reader {
    const std::uint8_t *data;
    std::size_t size;

    std::size_t Take(std::size_t wanted) {
        const std::size_t n = wanted < size ? wanted : size;
        data += n;
        size -= n;
        return n;
    }
    std::uint8_t Byte() {
        const std::uint8_t b = size > 0 ? *data : 0;
        Take(1);
        return b;
    }
    std::string Text() {
        const std::uint8_t length = Byte();
        const std::uint8_t *start = data;
        const std::size_t n = Take(length);
        return std::string(reinterpret_cast<const char *>(start), n); // a NUL inside ends the C text early
    }
};

// The path of row `row` of the table, or the first narrower one that the CPU runs.
ferrule::Path ChoosePath(std::uint8_t row) {
    const auto paths = ferrule::Paths();
    for (std::size_t i = row % paths.size(); i < paths.size(); ++i)
        if (ferrule::PathAvailable(paths[i].path)) return paths[i].path;
    return ferrule::Path::Portable;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    Reader in{data, size};
    ferrule::UsePath(ChoosePath(in.Byte()));
    const std::uint8_t flags = in.Byte();
    const std::string ek = in.Text(), ak = in.Text();
    std::uint8_t title[8] = {};
    const std::uint8_t *title_start = in.data;
    std::memcpy(title, title_start, in.Take(8));
    const std::vector<std::uint8_t> frame(in.data, in.data + in.size);

    const std::uint32_t capacity = (flags & 1) != 0 ? flags >> 1 : std::uint32_t(frame.size());
    std::vector<std::uint8_t> apdu(capacity);
    std::uint32_t apdu_size = capacity;
    CipherResult result;
    std::memset(&result, 0x55, sizeof result);
    DeCipher(frame.empty() ? nullptr : frame.data(), std::int32_t(frame.size()), title, ek.c_str(),
             ak.c_str(), apdu.empty() ? nullptr : apdu.data(), &apdu_size, &result);
    if (result.Success != 1) {
        if (apdu_size != capacity || std::memchr(result.Message, 0, sizeof result.Message) == nullptr)
            std::abort();
        return 0;
    }
    if (apdu_size > capacity) std::abort();

    const std::uint32_t ic = std::uint32_t(frame[1]) << 24 | frame[2] << 16 | frame[3] << 8 | frame[4];
    std::vector<std::uint8_t> again(frame.size());
    std::uint32_t again_size = std::uint32_t(again.size());
    Cipher0(frame[0], apdu.empty() ? nullptr : apdu.data(), std::int32_t(apdu_size), title, ek.c_str(),
            ak.c_str(), again.data(), &again_size, &result, ic);
    if (result.Success != 1 || again != frame) std::abort();
    return 0;
}
