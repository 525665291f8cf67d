// SPDX-License-Identifier: MIT
#include "tools/dlms/names.h"

namespace dlmstool {

// Keys are the numbers as they appear in the PDU, so they must not be renumbered. The maps in this
// file are filled during static initialisation; a static initialiser in another source file cannot
// rely on finding them ready.
const Names kAssociationResults = {{0, "accepted"}, {1, "rejected-permanent"}, {2, "rejected-transient"}};
// Diagnostics given by the ACSE service user. They are kept apart from the provider's because the
// numbers overlap: 2 means an unsupported application context name here, but no common ACSE
// version in the next map. The caller must know which kind the reply carries before looking a
// number up.
const Names kServiceUserDiagnostics = {{0, "null"},
                                       {1, "no-reason-given"},
                                       {2, "application-context-name-not-supported"},
                                       {3, "calling-AP-title-not-recognized"},
                                       {4, "calling-AP-invocation-identifier-not-recognized"},
                                       {5, "calling-AE-qualifier-not-recognized"},
                                       {6, "calling-AE-invocation-identifier-not-recognized"},
                                       {7, "called-AP-title-not-recognized"},
                                       {8, "called-AP-invocation-identifier-not-recognized"},
                                       {9, "called-AE-qualifier-not-recognized"},
                                       {10, "called-AE-invocation-identifier-not-recognized"},
                                       {11, "authentication-mechanism-name-not-recognised"},
                                       {12, "authentication-mechanism-name-required"},
                                       {13, "authentication-failure"},
                                       {14, "authentication-required"}};
// Diagnostics given by the ACSE service provider; 0 and 1 read the same as in the user's map, so
// only 2 shows that the wrong map was chosen.
const Names kServiceProviderDiagnostics = {
    {0, "null"}, {1, "no-reason-given"}, {2, "no-common-acse-version"}};
// Numbering starts at 1, so 0 has no entry and gets the fallback text from NameOr.
const Names kConfirmedServices = {{1, "initiateError"},
                                  {2, "getStatus"},
                                  {3, "getNameList"},
                                  {4, "getVariableAttribute"},
                                  {5, "read"},
                                  {6, "write"},
                                  {7, "getDataSetAttribute"},
                                  {8, "getTIAttribute"},
                                  {9, "changeScope"},
                                  {10, "start"},
                                  {11, "stop"},
                                  {12, "resume"},
                                  {13, "makeUsable"},
                                  {14, "initiateLoad"},
                                  {15, "loadSegment"},
                                  {16, "terminateLoad"},
                                  {17, "initiateUpLoad"},
                                  {18, "upLoadSegment"},
                                  {19, "terminateUpLoad"}};
// An exception response carries a state error and a service error, each with its own numbering: 1
// is "service-not-allowed" in this map and "operation-not-possible" in the next.
const Names kExceptionStateErrors = {{1, "service-not-allowed"}, {2, "service-unknown"}};
const Names kExceptionServiceErrors = {{1, "operation-not-possible"}, {2, "service-not-supported"},
                                       {3, "other-reason"},           {4, "pdu-too-long"},
                                       {5, "deciphering-error"},      {6, "invocation-counter-error"}};

// Class ids are sparse, which a map handles without filler entries: 2 is absent between data and
// register, for example, and NameOr answers it with the fallback. Each id may be listed once only,
// as a std::map built from a list keeps one entry per key and silently drops the other.
const Names kInterfaceClasses = {{1, "data"},
                                 {3, "register"},
                                 {4, "extended register"},
                                 {5, "demand register"},
                                 {6, "register activation"},
                                 {7, "profile generic"},
                                 {8, "clock"},
                                 {9, "script table"},
                                 {10, "schedule"},
                                 {11, "special days table"},
                                 {12, "association SN"},
                                 {15, "association LN"},
                                 {17, "SAP assignment"},
                                 {18, "image transfer"},
                                 {19, "IEC local port setup"},
                                 {20, "activity calendar"},
                                 {21, "register monitor"},
                                 {22, "single action schedule"},
                                 {23, "IEC HDLC setup"},
                                 {26, "utility tables"},
                                 {28, "auto answer"},
                                 {29, "auto connect"},
                                 {40, "push setup"},
                                 {41, "TCP-UDP setup"},
                                 {42, "IPv4 setup"},
                                 {45, "GPRS modem setup"},
                                 {47, "GSM diagnostic"},
                                 {48, "IPv6 setup"},
                                 {61, "register table"},
                                 {63, "status mapping"},
                                 {64, "security setup"},
                                 {70, "disconnect control"},
                                 {71, "limiter"},
                                 {72, "M-Bus client"}};

// Uses find because the maps are const and a lookup must not add entries. The result is a copy,
// independent of the table. The fallback must not be null, since it is turned into a std::string:
// value 3 in kAssociationResults gives "unknown" unless the caller passes another text.
std::string NameOr(const Names &names, unsigned value, const char *unknown) {
    const auto it = names.find(value);
    return it == names.end() ? unknown : it->second;
}

// The bytes are promoted to int, so they print as decimal numbers and not as characters: {1, 0, 1,
// 8, 0, 255} becomes "1-0:1.8.0*255". ParseObis reads this form back to the same six values.
std::string FormatObis(const Obis &c) {
    return std::to_string(c[0]) + "-" + std::to_string(c[1]) + ":" + std::to_string(c[2]) + "." +
           std::to_string(c[3]) + "." + std::to_string(c[4]) + "*" + std::to_string(c[5]);
}

// All six values must match, with no wildcards: 1-0:1.8.0*255 is named, while 1-1:1.8.0*255, on
// another channel, gives an empty string.
std::string ObisName(const Obis &c) {
    struct Known {
        Obis Code;
        const char *Name;
    };
    // Static, so the table is built once and not at every call. The per-phase entries follow a
    // pattern in the third value, 20 apart from phase to phase: 32, 52 and 72 for voltage, 31, 51
    // and 71 for current.
    static const Known kKnown[] = {
        {{0, 0, 1, 0, 0, 255}, "clock"},
        {{0, 0, 40, 0, 0, 255}, "current association"},
        {{0, 0, 42, 0, 0, 255}, "logical device name"},
        {{0, 0, 96, 1, 0, 255}, "meter serial number"},
        {{0, 0, 43, 1, 0, 255}, "invocation counter"},
        {{1, 0, 1, 8, 0, 255}, "active energy import (+A), total"},
        {{1, 0, 2, 8, 0, 255}, "active energy export (-A), total"},
        {{1, 0, 3, 8, 0, 255}, "reactive energy import (+R), total"},
        {{1, 0, 4, 8, 0, 255}, "reactive energy export (-R), total"},
        {{1, 0, 1, 7, 0, 255}, "active power import (+P), instantaneous"},
        {{1, 0, 2, 7, 0, 255}, "active power export (-P), instantaneous"},
        {{1, 0, 32, 7, 0, 255}, "voltage L1, instantaneous"},
        {{1, 0, 52, 7, 0, 255}, "voltage L2, instantaneous"},
        {{1, 0, 72, 7, 0, 255}, "voltage L3, instantaneous"},
        {{1, 0, 31, 7, 0, 255}, "current L1, instantaneous"},
        {{1, 0, 51, 7, 0, 255}, "current L2, instantaneous"},
        {{1, 0, 71, 7, 0, 255}, "current L3, instantaneous"},
        {{1, 0, 99, 1, 0, 255}, "load profile 1"},
        {{1, 0, 99, 2, 0, 255}, "load profile 2"},
        {{1, 0, 99, 98, 0, 255}, "event log"},
        {{0, 0, 128, 0, 0, 255}, "manufacturer-specific data"},
    };
    // A linear search is enough for a table this short; std::array compares element by element.
    for (const Known &k : kKnown)
        if (k.Code == c) return k.Name;
    // Empty rather than "unknown", so a caller can tell that there is no name and leave it out.
    return "";
}

} // namespace dlmstool
