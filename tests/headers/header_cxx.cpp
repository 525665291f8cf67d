// SPDX-License-Identifier: MIT
// Compiled as C++20: the public header is valid C++ and declares its functions with C linkage.
#include HEADER_UNDER_TEST
#include <cstdio>
#include <type_traits>

#if defined(LIB_ferrule)
static_assert(sizeof(CipherResult) == 257 && std::is_standard_layout_v<CipherResult>);
#define VERSION FerruleVersion
#elif defined(LIB_sextant)
static_assert(sizeof(HDLCResult) == 260 && std::is_standard_layout_v<HDLCResult>);
#define VERSION HDLCVersion
#elif defined(LIB_tessera)
static_assert(sizeof(TConversionResult) == 264 && std::is_standard_layout_v<TConversionResult>);
#define VERSION TesseraVersion
#elif defined(LIB_parley)
typedef char result_is_268_bytes[sizeof(ParleyResult) == 268 ? 1 : -1];
#define VERSION ParleyVersion
#endif

int main() {
    const char *version = VERSION();
    std::puts(version);
    return version[0] == '\0';
}
