/* A host that uses the three installed libraries. */
#include <ferrule.h>
#include <sextant.h>
#include <stdio.h>
#include <tessera.h>

int main(void) {
    TConversionResult result;
    TOutputBuffer pdu = NULL;
    XmlToPdu("<Data>\r\n  <Unsigned Value=\"05\" />\r\n</Data>", &pdu, &result);
    if (result.Code != 0 || TesseraBufferSize(pdu) != 3) return 1;
    TesseraReleaseBuffer(&pdu);
    printf("%s, %s, %s\n", TesseraVersion(), FerruleVersion(), HDLCVersion());
    return 0;
}
