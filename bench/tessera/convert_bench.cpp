// SPDX-License-Identifier: MIT
// XmlToPdu and PduToXml of a large and a small Data value, next to pugixml parsing the same text in
// place and writing the parsed document back out. Run with --benchmark_repetitions=5 and compare medians:
//   XmlToPdu(large, small)  against  PugixmlParseInPlace(large, small)  (the in-place parse needs a
//                                    mutable copy of the text, made outside the timed region;
//                                    CopyText times that copy on its own and PugixmlCopyAndParseInPlace
//                                    times both together)
//   PduToXml(large, small)  against  PugixmlSave(large, small)  (save() into a string reserved in advance)
//   XmlToPdu(block), PduToXml(block): a general block transfer of 65535 bytes, nearly all hexadecimal text
//   get_response_large: a Get-Response-Normal carrying the large array (a profile-buffer read);
//   get_request_small: a Get-Request-Normal of one attribute
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include "bench/tessera/corpus.h"
#include "tessera.h"

namespace bench_tessera {
namespace {

const Corpus &Large() {
    static const Corpus c = LargeCorpus();
    return c;
}

const Corpus &Small() {
    static const Corpus c = SmallCorpus();
    return c;
}

const Corpus &Block() {
    static const Corpus c = BlockCorpus();
    return c;
}

const Corpus &GetResponse() {
    static const Corpus c = GetResponseCorpus();
    return c;
}

const Corpus &GetRequest() {
    static const Corpus c = GetRequestCorpus();
    return c;
}

std::string Output(TOutputBuffer b) {
    return {reinterpret_cast<const char *>(TesseraBufferData(b)), static_cast<size_t>(TesseraBufferSize(b))};
}

// The corpus must convert exactly both ways before its timings mean anything.
void CheckCorpus(const Corpus &c, const char *name) {
    TConversionResult r;
    TOutputBuffer b = nullptr;
    XmlToPdu(c.xml.c_str(), &b, &r);
    if (r.Code != 0 || Output(b) != c.pdu) {
        std::fprintf(stderr, "%s corpus: XmlToPdu gave code %d (%s)\n", name, r.Code,
                     r.Code ? r.Message : "bytes differ");
        std::exit(1);
    }
    TesseraReleaseBuffer(&b);
    PduToXml(reinterpret_cast<const uint8_t *>(c.pdu.data()), static_cast<int32_t>(c.pdu.size()), &b, &r);
    if (r.Code != 0 || Output(b) != c.xml) {
        std::fprintf(stderr, "%s corpus: PduToXml gave code %d (%s)\n", name, r.Code,
                     r.Code ? r.Message : "text differs");
        std::exit(1);
    }
    TesseraReleaseBuffer(&b);
}

void SetBytes(benchmark::State &state, size_t perIteration) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(perIteration));
}

void XmlToPduBench(benchmark::State &state, const Corpus *corpus) {
    const Corpus &c = *corpus;
    TConversionResult r;
    for (auto _ : state) {
        TOutputBuffer b = nullptr;
        XmlToPdu(c.xml.c_str(), &b, &r);
        benchmark::DoNotOptimize(b);
        TesseraReleaseBuffer(&b);
    }
    SetBytes(state, c.xml.size());
}

void PduToXmlBench(benchmark::State &state, const Corpus *corpus) {
    const Corpus &c = *corpus;
    TConversionResult r;
    for (auto _ : state) {
        TOutputBuffer b = nullptr;
        PduToXml(reinterpret_cast<const uint8_t *>(c.pdu.data()), static_cast<int32_t>(c.pdu.size()), &b, &r);
        benchmark::DoNotOptimize(b);
        TesseraReleaseBuffer(&b);
    }
    SetBytes(state, c.xml.size());
}

// The copy of the text that every in-place parse needs, on its own.
void CopyText(benchmark::State &state, const Corpus *corpus) {
    const Corpus &c = *corpus;
    std::vector<char> scratch(c.xml.size() + 1);
    for (auto _ : state) {
        std::memcpy(scratch.data(), c.xml.data(), c.xml.size());
        benchmark::DoNotOptimize(scratch.data());
        benchmark::ClobberMemory();
    }
    SetBytes(state, c.xml.size());
}

// load_buffer_inplace alone. The mutable copies of the text are made outside the timed region, a batch
// at a time (about 1 MiB of them), so that pausing the timer costs nothing worth noting even for the
// small text.
void PugixmlParseInPlace(benchmark::State &state, const Corpus *corpus) {
    const Corpus &c = *corpus;
    const size_t batch = c.xml.size() >= (1u << 20) ? 1 : (1u << 20) / c.xml.size();
    std::vector<char> scratch(c.xml.size() * batch);
    pugi::xml_document doc;
    size_t used = batch;
    for (auto _ : state) {
        if (used == batch) {
            state.PauseTiming();
            for (size_t i = 0; i < batch; ++i)
                std::memcpy(scratch.data() + i * c.xml.size(), c.xml.data(), c.xml.size());
            used = 0;
            state.ResumeTiming();
        }
        pugi::xml_parse_result ok = doc.load_buffer_inplace(scratch.data() + used * c.xml.size(), c.xml.size());
        ++used;
        benchmark::DoNotOptimize(ok);
    }
    SetBytes(state, c.xml.size());
}

// The copy and the parse together, as a caller holding a constant text pays them.
void PugixmlCopyAndParseInPlace(benchmark::State &state, const Corpus *corpus) {
    const Corpus &c = *corpus;
    std::vector<char> scratch(c.xml.size());
    pugi::xml_document doc;
    for (auto _ : state) {
        std::memcpy(scratch.data(), c.xml.data(), c.xml.size());
        pugi::xml_parse_result ok = doc.load_buffer_inplace(scratch.data(), scratch.size());
        benchmark::DoNotOptimize(ok);
    }
    SetBytes(state, c.xml.size());
}

struct StringWriter : pugi::xml_writer {
    std::string text;
    void write(const void *data, size_t size) override { text.append(static_cast<const char *>(data), size); }
};

// save() of the parsed document, indented by two spaces like the converter's text, into a string whose
// room was reserved before the timed region (the converter also reserves its output once).
void PugixmlSave(benchmark::State &state, const Corpus *corpus) {
    const Corpus &c = *corpus;
    pugi::xml_document doc;
    if (!doc.load_buffer(c.xml.data(), c.xml.size())) {
        state.SkipWithError("pugixml could not parse the corpus");
        return;
    }
    StringWriter w;
    w.text.reserve(2 * c.xml.size() + 4096);
    for (auto _ : state) {
        w.text.clear();
        doc.save(w, "  ", pugi::format_default | pugi::format_no_declaration);
        benchmark::DoNotOptimize(w.text.data());
    }
    SetBytes(state, c.xml.size());
}

template <typename Function> void Register(const std::string &name, Function f) {
    benchmark::RegisterBenchmark((name + "/large").c_str(), f, &Large());
    benchmark::RegisterBenchmark((name + "/small").c_str(), f, &Small());
    benchmark::RegisterBenchmark((name + "/block").c_str(), f, &Block());
    benchmark::RegisterBenchmark((name + "/get_response_large").c_str(), f, &GetResponse());
    benchmark::RegisterBenchmark((name + "/get_request_small").c_str(), f, &GetRequest());
}

void RegisterAll() {
    Register("XmlToPdu", XmlToPduBench);
    Register("PugixmlParseInPlace", PugixmlParseInPlace);
    Register("PugixmlCopyAndParseInPlace", PugixmlCopyAndParseInPlace);
    Register("CopyText", CopyText);
    Register("PduToXml", PduToXmlBench);
    Register("PugixmlSave", PugixmlSave);
}

} // namespace
} // namespace bench_tessera

int main(int argc, char **argv) {
    bench_tessera::CheckCorpus(bench_tessera::Large(), "large");
    bench_tessera::CheckCorpus(bench_tessera::Small(), "small");
    bench_tessera::CheckCorpus(bench_tessera::Block(), "block");
    bench_tessera::CheckCorpus(bench_tessera::GetResponse(), "get_response_large");
    bench_tessera::CheckCorpus(bench_tessera::GetRequest(), "get_request_small");
    std::printf("large corpus: %zu bytes of XML, %zu bytes of PDU\n", bench_tessera::Large().xml.size(),
                bench_tessera::Large().pdu.size());
    bench_tessera::RegisterAll();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
