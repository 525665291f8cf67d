// SPDX-License-Identifier: MIT
/* A host that uses the installed libraries. */
#include <ferrule.h>
#include <parley.h>
#include <sextant.h>
#include <stdio.h>
#include <tessera.h>

int main(void) {
    TConversionResult result;
    TOutputBuffer pdu = NULL;
    XmlToPdu("<Data>\r\n  <Unsigned Value=\"05\" />\r\n</Data>", &pdu, &result);
    if (result.Code != 0 || TesseraBufferSize(pdu) != 3) return 1;
    TesseraReleaseBuffer(&pdu);
    ParleySettings settings;
    ParleyDefaultSettings(&settings);
    ParleyResult outcome;
    ParleySession *session = ParleyCreate(&settings, &outcome); /* a serial line without a device */
    if (session || outcome.Code != PARLEY_BAD_ARGUMENT) return 1;
    printf("%s, %s, %s, %s\n", TesseraVersion(), FerruleVersion(), HDLCVersion(), ParleyVersion());
    return 0;
}
