// SPDX-License-Identifier: MIT
// The XML of a PDU with annotations the converter never writes, as XML comments after the element
// they explain: logical names, dates and times, printable text, decimal numbers, association
// results and diagnostics, conformance bit numbers, security headers, service numbers. An exception
// response is explained from its bytes, also the service errors the converter has no name for.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dlmstool {

using Bytes = std::vector<uint8_t>;

// The annotated XML (or, where the converter cannot write the PDU, comment lines alone).
// ConversionError when the converter fails on a PDU that is not explained from its bytes.
std::string Explain(const Bytes &pdu);

// The annotation of one element and its Value text; empty when there is nothing to add.
std::string Annotate(const std::string &element, const std::string &value);

// The explanation of an exception response's bytes (tag 0xD8 included).
std::string DescribeException(const Bytes &pdu);

} // namespace dlmstool
