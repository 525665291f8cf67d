// The logical-name services next to the Data form of convert_bench.cpp: a Get-Response-Normal carrying
// the large Data array (a profile-buffer read) and the small Get-Request-Normal. Compare medians of
// --benchmark_repetitions=5:
//   Service/XmlToPdu/get_response_large  against  Service/PugixmlParseInPlace/get_response_large
//   Service/PduToXml/get_response_large  against  Service/PugixmlSave/get_response_large
//   Service/XmlToPdu/get_request_small, Service/PduToXml/get_request_small  (under a microsecond)
// Each benchmark first checks that its corpus converts exactly both ways.
#include <cstring>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include "bench/tessera/corpus.h"
#include "tessera.h"

namespace bench_tessera {
namespace {

// Every line of the text indented by `pad`.
std::string Indented(const std::string &text, const std::string &pad) {
    std::string out = pad;
    for (char c : text) {
        out.push_back(c);
        if (c == '\n') out += pad;
    }
    return out;
}

// The large Data value as the result of a Get-Response-Normal, invoke id C1.
Corpus GetResponseCorpus() {
    const Corpus data = LargeCorpus();
    Corpus c;
    c.pdu = std::string("\xC4\x01\xC1\x00", 4) + data.pdu.substr(1); // the Data encoding after its FF
    c.xml = "<GetResponse>\r\n  <GetResponseNormal>\r\n    <InvokeIdAndPriority Value=\"C1\" />\r\n"
            "    <Result>\r\n" +
            Indented(data.xml, "      ") + "\r\n    </Result>\r\n  </GetResponseNormal>\r\n</GetResponse>";
    return c;
}

Corpus GetRequestCorpus() {
    return {"<GetRequest>\r\n  <GetRequestNormal>\r\n    <InvokeIdAndPriority Value=\"C1\" />\r\n"
            "    <AttributeDescriptor>\r\n      <ClassId Value=\"0007\" />\r\n"
            "      <InstanceId Value=\"0100630100FF\" />\r\n      <AttributeId Value=\"02\" />\r\n"
            "    </AttributeDescriptor>\r\n  </GetRequestNormal>\r\n</GetRequest>",
            std::string("\xC0\x01\xC1\x00\x07\x01\x00\x63\x01\x00\xFF\x02\x00", 13)};
}

const Corpus kGetResponse = GetResponseCorpus();
const Corpus kGetRequest = GetRequestCorpus();

std::string Output(TOutputBuffer b) {
    return {reinterpret_cast<const char *>(TesseraBufferData(b)), static_cast<size_t>(TesseraBufferSize(b))};
}

// One conversion of the corpus in the given direction; its output, or "" when it fails.
std::string Convert(const Corpus &c, bool toPdu) {
    TConversionResult r;
    TOutputBuffer b = nullptr;
    if (toPdu)
        XmlToPdu(c.xml.c_str(), &b, &r);
    else
        PduToXml(reinterpret_cast<const uint8_t *>(c.pdu.data()), static_cast<int32_t>(c.pdu.size()), &b, &r);
    if (r.Code != 0) return "";
    std::string out = Output(b);
    TesseraReleaseBuffer(&b);
    return out;
}

bool Checked(benchmark::State &state, const Corpus &c) {
    if (Convert(c, true) == c.pdu && Convert(c, false) == c.xml) return true;
    state.SkipWithError("the corpus does not convert exactly both ways");
    return false;
}

void Conversion(benchmark::State &state, const Corpus *c, bool toPdu) {
    if (!Checked(state, *c)) return;
    TConversionResult r;
    for (auto _ : state) {
        TOutputBuffer b = nullptr;
        if (toPdu)
            XmlToPdu(c->xml.c_str(), &b, &r);
        else
            PduToXml(reinterpret_cast<const uint8_t *>(c->pdu.data()), static_cast<int32_t>(c->pdu.size()), &b,
                     &r);
        benchmark::DoNotOptimize(b);
        TesseraReleaseBuffer(&b);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * c->xml.size()));
}

// pugixml's in-place parse of the same text (the copy into the scratch buffer is not timed), and
// save() of the parsed document, indented by two spaces like the converter's text.
void PugixmlParse(benchmark::State &state, const Corpus *c) {
    std::vector<char> scratch(c->xml.size());
    pugi::xml_document doc;
    for (auto _ : state) {
        state.PauseTiming();
        doc.reset();
        std::memcpy(scratch.data(), c->xml.data(), c->xml.size());
        state.ResumeTiming();
        pugi::xml_parse_result ok = doc.load_buffer_inplace(scratch.data(), scratch.size());
        benchmark::DoNotOptimize(ok);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * c->xml.size()));
}

struct StringWriter : pugi::xml_writer {
    std::string text;
    void write(const void *data, size_t size) override { text.append(static_cast<const char *>(data), size); }
};

void PugixmlWrite(benchmark::State &state, const Corpus *c) {
    pugi::xml_document doc;
    if (!doc.load_buffer(c->xml.data(), c->xml.size())) {
        state.SkipWithError("pugixml could not parse the corpus");
        return;
    }
    for (auto _ : state) {
        StringWriter w;
        doc.save(w, "  ", pugi::format_default | pugi::format_no_declaration);
        benchmark::DoNotOptimize(w.text.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * c->xml.size()));
}

BENCHMARK_CAPTURE(Conversion, Service/XmlToPdu/get_response_large, &kGetResponse, true);
BENCHMARK_CAPTURE(PugixmlParse, Service/PugixmlParseInPlace/get_response_large, &kGetResponse);
BENCHMARK_CAPTURE(Conversion, Service/PduToXml/get_response_large, &kGetResponse, false);
BENCHMARK_CAPTURE(PugixmlWrite, Service/PugixmlSave/get_response_large, &kGetResponse);
BENCHMARK_CAPTURE(Conversion, Service/XmlToPdu/get_request_small, &kGetRequest, true);
BENCHMARK_CAPTURE(Conversion, Service/PduToXml/get_request_small, &kGetRequest, false);

} // namespace
} // namespace bench_tessera
