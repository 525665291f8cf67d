// SPDX-License-Identifier: MIT
// The benchmark corpus, built directly in both forms (XML text and PDU bytes) without the converter.
#pragma once

#include <string>

namespace bench_tessera {

struct Corpus {
    std::string xml; // the converter's XML form: CR LF between lines, two spaces per level
    std::string pdu; // the same value as bytes: 0xFF and the encoded Data
};

// A load-profile-like value: an array of 2000 structures, each a DateTime, six DoubleLongUnsigned and
// one Unsigned (about 820 KB of XML, 94 KB of PDU). Deterministic.
Corpus LargeCorpus();

// A structure of an unsigned and a two-byte octet string (six lines, nine bytes).
Corpus SmallCorpus();

// A general block transfer carrying the longest block, 65535 bytes (about 131 KB of XML).
Corpus BlockCorpus();

// The large Data value as the result of a Get-Response-Normal (a profile-buffer read, about 940 KB).
Corpus GetResponseCorpus();

// A Get-Request-Normal of one attribute (ten lines, thirteen bytes).
Corpus GetRequestCorpus();

} // namespace bench_tessera
