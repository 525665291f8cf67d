// SPDX-License-Identifier: MIT
// The example tables: values that convert both ways, inputs that are read in a non-canonical form, and
// inputs that fail with a given text and position.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace tex {

// Converts both ways exactly: PduToXml(pdu) == xml and XmlToPdu(xml) == pdu.
struct TwoWayCase {
    std::string name;
    std::string pdu;
    std::string xml;
};

// A PDU that is read in a non-canonical form: PduToXml(pdu) == xml and XmlToPdu(xml) == canonical.
struct PduReadCase {
    std::string name;
    std::string pdu;
    std::string xml;
    std::string canonical;
};

// An XML text that is read in a non-canonical form: XmlToPdu(xml) == pdu.
struct XmlReadCase {
    std::string name;
    std::string xml;
    std::string pdu;
};

enum class Direction { ToPdu, ToXml };

// A conversion that fails: code 1 (ToPdu) or 3 (ToXml), this message and this position.
struct ErrorCase {
    std::string name;
    Direction direction;
    std::string input; // XML text or PDU bytes
    std::string message;
    int32_t position;
};

// Failure cases from marked inputs: in an XML text a '@' marks the expected position, in PDU bytes a '|';
// without a mark the failure is at position 0 (while the output is made). The names get the prefix
// "xml_" or "pdu_".
ErrorCase X(std::string name, std::string_view marked, std::string message);
ErrorCase P(std::string name, std::string_view marked, std::string message);

// The cases of one group of APDUs, each group in a file of its own (cases_<group>.cpp).
struct CaseGroup {
    std::vector<TwoWayCase> twoWay;
    std::vector<PduReadCase> pduRead;
    std::vector<XmlReadCase> xmlRead;
    std::vector<ErrorCase> errors;
};
CaseGroup LnServiceCases();   // Get, Set, Action with their descriptors, results and data blocks
CaseGroup AssociationCases(); // AARQ/AARE, RLRQ/RLRE, Initiate, service errors, short-name services
CaseGroup ProtectedCases();   // access, notifications, exception, block transfer, protected APDUs

// One behaviour of one APDU family per case, with the XML written in one line (one_line.h), one
// file per group (cases_<group>_behaviours.cpp). They run through the same tests as the tables
// above, as a table of their own.
void LnServiceBehaviours(CaseGroup &g);
void AssociationBehaviours(CaseGroup &g);
void ProtectedBehaviours(CaseGroup &g);
const CaseGroup &BehaviourCases();

// Every case of the tables: those of cases_values.cpp and cases_errors.cpp, then each group's.
const std::vector<TwoWayCase> &TwoWayCases();
const std::vector<PduReadCase> &PduReadCases();
const std::vector<XmlReadCase> &XmlReadCases();
const std::vector<ErrorCase> &ErrorCases();

// Every PDU of the tables above that converts: the input and the bytes XmlToPdu gives back after PduToXml.
struct RoundTrip {
    std::string name;
    std::string pdu;
    std::string canonical;
};
std::vector<RoundTrip> RoundTrips();

void PrintTo(const TwoWayCase &c, std::ostream *os);
void PrintTo(const PduReadCase &c, std::ostream *os);
void PrintTo(const XmlReadCase &c, std::ostream *os);
void PrintTo(const ErrorCase &c, std::ostream *os);
void PrintTo(const RoundTrip &c, std::ostream *os);

} // namespace tex
