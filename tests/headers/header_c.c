// SPDX-License-Identifier: MIT
/* Compiled as C99 with -Wall -Wextra -Wpedantic -Werror: the public header is valid C. */
#include HEADER_UNDER_TEST
#include <stdio.h>

/* The result records have the sizes the hosts' bindings assume. */
#if defined(LIB_ferrule)
typedef char result_is_257_bytes[sizeof(CipherResult) == 257 ? 1 : -1];
#define VERSION FerruleVersion
#elif defined(LIB_sextant)
typedef char result_is_260_bytes[sizeof(HDLCResult) == 260 ? 1 : -1];
#define VERSION HDLCVersion
#elif defined(LIB_tessera)
typedef char result_is_264_bytes[sizeof(TConversionResult) == 264 ? 1 : -1];
#define VERSION TesseraVersion
#elif defined(LIB_parley)
typedef char result_is_268_bytes[sizeof(ParleyResult) == 268 ? 1 : -1];
#define VERSION ParleyVersion
#endif

int main(void) {
    const char *version = VERSION();
    puts(version);
    return version[0] == '\0';
}
