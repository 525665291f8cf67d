// SPDX-License-Identifier: MIT
/* The public header compiled as C99: the records have the layout the host languages rely on. */
#include <stddef.h>

#include "sextant.h"

int SextantHeaderLayoutFromC(void) {
    HDLCLink link = {0};
    HDLCResult result = {0};
    int ok = 1;
    ok &= offsetof(HDLCLink, ServerAddressSize) == 4;
    ok &= offsetof(HDLCLink, ServerUpperAddress) == 8;
    ok &= offsetof(HDLCLink, ServerLowerAddress) == 12;
    ok &= offsetof(HDLCLink, PutBytes) == 16;
    ok &= offsetof(HDLCLink, GetByte) == 16 + sizeof(void *);
    ok &= offsetof(HDLCLink, StateChanged) == 16 + 2 * sizeof(void *);
    ok &= offsetof(HDLCLink, Context) == 16 + 3 * sizeof(void *);
    ok &= sizeof result.Message == 256 && offsetof(HDLCResult, Message) == 4;
    ok &= HDLCState(&link) == 0 && link.Context == NULL;
    return ok;
}
