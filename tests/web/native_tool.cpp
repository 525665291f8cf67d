// SPDX-License-Identifier: MIT
// The native side of the web tests and benchmark, through libtessera's C interface:
//   web_native cases                 every input of the example tables, one per line:
//                                    "X <name> <hex of XML text>" or "P <name> <hex of PDU>"
//   web_native convert               reads such lines from standard input and answers each with
//                                    "<code> <position> <hex of message> <hex of output>" (XmlToPdu for X,
//                                    PduToXml for P; the XML text ends at its first NUL, as in C)
//   web_native corpus NAME           the benchmark corpus NAME (large, getrequest): two lines, the hex of
//                                    its XML text and of its PDU
//   web_native time NAME WAY MS      nanoseconds per conversion of corpus NAME (WAY xml2pdu or pdu2xml),
//                                    converting repeatedly for about MS milliseconds
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <stdexcept>
#include <string>

#include "bench/tessera/corpus.h"
#include "tessera.h"
#include "tests/tessera_examples/cases.h"
#include "tests/tessera_examples/conversion.h"

namespace {

void Line(char kind, const std::string &name, const std::string &input) {
    std::cout << kind << ' ' << name << ' ' << tex::Hex(input, "") << '\n';
}

void Cases() {
    for (const auto &c : tex::TwoWayCases()) {
        Line('P', c.name, c.pdu);
        Line('X', c.name, c.xml);
    }
    for (const auto &c : tex::PduReadCases()) {
        Line('P', c.name, c.pdu);
        Line('X', c.name, c.xml);
    }
    for (const auto &c : tex::XmlReadCases())
        Line('X', c.name, c.xml);
    for (const auto &c : tex::ErrorCases())
        Line(c.direction == tex::Direction::ToPdu ? 'X' : 'P', c.name, c.input);
}

std::string Convert(char kind, const std::string &input) {
    TConversionResult r;
    TOutputBuffer out = nullptr;
    if (kind == 'X')
        XmlToPdu(input.c_str(), &out, &r);
    else
        PduToXml(reinterpret_cast<const uint8_t *>(input.data()), static_cast<int32_t>(input.size()), &out, &r);
    std::string answer = std::to_string(r.Code) + ' ';
    if (r.Code != 0)
        return answer + std::to_string(r.Position) + ' ' +
               tex::Hex(std::string(r.Message, strnlen(r.Message, sizeof r.Message)), "") + " -";
    answer += "0 - ";
    const std::string output(reinterpret_cast<const char *>(TesseraBufferData(out)),
                             static_cast<size_t>(TesseraBufferSize(out)));
    TesseraReleaseBuffer(&out);
    return answer + (output.empty() ? "-" : tex::Hex(output, ""));
}

void ConvertLines() {
    std::string line;
    while (std::getline(std::cin, line)) {
        const size_t space = line.find(' ');
        if (line.empty() || space == std::string::npos) throw std::runtime_error("bad input line: " + line);
        std::cout << Convert(line[0], tex::Bytes(line.substr(space + 1))) << '\n';
    }
}

bench_tessera::Corpus Named(const std::string &name) {
    if (name == "large") return bench_tessera::LargeCorpus();
    if (name == "getrequest") return bench_tessera::GetRequestCorpus();
    throw std::runtime_error("unknown corpus " + name);
}

void Time(const std::string &name, const std::string &way, long ms) {
    const bench_tessera::Corpus corpus = Named(name);
    const bool toPdu = way == "xml2pdu";
    if (!toPdu && way != "pdu2xml") throw std::runtime_error("unknown direction " + way);
    const auto pdu = reinterpret_cast<const uint8_t *>(corpus.pdu.data());
    const auto size = static_cast<int32_t>(corpus.pdu.size());
    TConversionResult r;
    long count = 0;
    const auto start = std::chrono::steady_clock::now();
    auto now = start;
    for (; now - start < std::chrono::milliseconds(ms); now = std::chrono::steady_clock::now())
        for (int i = 0; i < 16; ++i, ++count) {
            TOutputBuffer out = nullptr;
            if (toPdu)
                XmlToPdu(corpus.xml.c_str(), &out, &r);
            else
                PduToXml(pdu, size, &out, &r);
            if (r.Code != 0) throw std::runtime_error("the corpus failed to convert: " + std::string(r.Message));
            TesseraReleaseBuffer(&out);
        }
    std::printf("%.1f\n", std::chrono::duration<double, std::nano>(now - start).count() / static_cast<double>(count));
}

} // namespace

int main(int argc, char **argv) {
    try {
        const std::string mode = argc > 1 ? argv[1] : "";
        if (mode == "cases" && argc == 2) {
            Cases();
        } else if (mode == "convert" && argc == 2) {
            ConvertLines();
        } else if (mode == "corpus" && argc == 3) {
            const auto corpus = Named(argv[2]);
            std::cout << tex::Hex(corpus.xml, "") << '\n' << tex::Hex(corpus.pdu, "") << '\n';
        } else if (mode == "time" && argc == 5) {
            Time(argv[2], argv[3], std::stol(argv[4]));
        } else {
            std::fprintf(stderr, "usage: web_native cases | convert | corpus NAME | time NAME WAY MS\n");
            return 2;
        }
        return 0;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "web_native: %s\n", error.what());
        return 1;
    }
}
