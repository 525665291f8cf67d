// SPDX-License-Identifier: MIT
// The exports of libtessera and the conversion driver: reader, output, result record.
#include "tessera/frame/driver.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>

#include "tessera/cosem_pdu.h"
#include "tessera/frame/exception.h"

// The buffer handed to the host: the bytes (with a NUL behind them, not counted), their number and
// the size of the block that holds them and this record.
struct TesseraBuffer {
    uint8_t *Data;
    int32_t Size;
    size_t Block;
};

namespace tessera {
namespace {

constexpr int32_t kXmlToPduFailed = 1;
constexpr int32_t kPduToXmlFailed = 3;

void Report(TConversionResult *result, int32_t code, std::string_view text, int32_t position) noexcept {
    size_t n = text.size() < sizeof result->Message - 1 ? text.size() : sizeof result->Message - 1;
    std::memcpy(result->Message, text.data(), n);
    result->Message[n] = '\0';
    result->Code = code;
    result->Position = position;
}

// Runs a conversion body and turns whatever it throws into the result record. The body sets
// `position` to the reading position when a failure leaves the reading stage.
template <typename Body>
void Guarded(TConversionResult *result, int32_t code, int32_t &position, Body &&body) noexcept {
    try {
        body();
    } catch (const Exception &e) {
        Report(result, code, e.Text(), position);
    } catch (const std::bad_alloc &) {
        Report(result, code, "Out of memory", position);
    } catch (...) {
        Report(result, code, "Internal error", position);
    }
}

// The bytes HandOver adds behind the output at most: its NUL, the alignment and the buffer record.
constexpr size_t kHandOverRoom = 1 + alignof(TesseraBuffer) - 1 + sizeof(TesseraBuffer);

// Moves the output into a buffer for the host: a NUL follows the bytes and is not counted, and the
// buffer record itself lives in the same allocation behind them, so the output is one block that
// TesseraReleaseBuffer frees.
TesseraBuffer *HandOver(TByteString &out) {
    const size_t size = out.Size();
    constexpr size_t align = alignof(TesseraBuffer);
    const size_t recordAt = (size + 1 + align - 1) & ~(align - 1);
    out.Extend(recordAt + sizeof(TesseraBuffer) - size);
    uint8_t *bytes = out.Data();
    bytes[size] = 0;
    auto *buffer = new (bytes + recordAt) TesseraBuffer{bytes, static_cast<int32_t>(size), out.Allocated()};
    out.Release();
    return buffer;
}

// Reserves `room` bytes for the output. The block of an output released on this thread serves when
// it is large enough (and within the memory limit), so a run of small conversions asks the heap for
// nothing.
void ReserveOutput(TByteString &out, size_t room, size_t memoryLimit) {
    size_t spareSize = room;
    if (void *spare = TakeSpareOutput(spareSize)) {
        if (spareSize <= memoryLimit)
            out.Adopt(spare, spareSize);
        else
            ReleaseOutput(spare, spareSize);
    }
    out.Reserve(room);
}

} // namespace

void ConvertXmlToPdu(const char *xmlText, TOutputBuffer *buffer, TConversionResult *result,
                     size_t memoryLimit) noexcept {
    if (buffer != nullptr) *buffer = nullptr;
    if (result == nullptr) return;
    result->Code = 0;
    if (buffer == nullptr) return Report(result, kXmlToPduFailed, "Null output handle pointer", 0);
    if (xmlText == nullptr) return Report(result, kXmlToPduFailed, "Null XML text", 0);

    int32_t position = 0;
    Guarded(result, kXmlToPduFailed, position, [&] {
        TContext context(memoryLimit);
        TXmlReader reader(context, xmlText);
        TPduOutput pdu(memoryLimit);
        try {
            // The PDU is far shorter than its XML; room for the buffer record behind it too.
            ReserveOutput(pdu.Bytes, reader.Length() / 4 + 16 + kHandOverRoom, memoryLimit);
            reader.Next();
            T_COSEMpdu.XmlToPdu(xmlIgnore, reader, pdu);
        } catch (...) {
            // The memory running out while the PDU grows is a failure of producing the output.
            position = pdu.Exhausted() ? 0 : reader.Pos();
            throw;
        }
        pdu.ThrowDeferred();
        if (pdu.Size() > INT32_MAX) Throw("PDU longer than 2147483647 bytes");
        *buffer = HandOver(pdu.Bytes);
    });
}

void ConvertPduToXml(const uint8_t *pdu, int32_t pduLength, TOutputBuffer *buffer, TConversionResult *result,
                     size_t memoryLimit) noexcept {
    if (buffer != nullptr) *buffer = nullptr;
    if (result == nullptr) return;
    result->Code = 0;
    if (buffer == nullptr) return Report(result, kPduToXmlFailed, "Null output handle pointer", 0);
    if (pduLength < 0) return Report(result, kPduToXmlFailed, "Negative PDU length", 0);
    if (pdu == nullptr && pduLength != 0) return Report(result, kPduToXmlFailed, "Null PDU pointer", 0);

    int32_t position = 0;
    Guarded(result, kPduToXmlFailed, position, [&] {
        TContext context(memoryLimit);
        TStringWrapper reader(context, pdu, pduLength);
        TXmlWriter writer;
        // About ten characters of XML per byte; the room grows when a PDU needs more (each line checks
        // for its own room and the slack behind it, TXmlWriter::kSlack).
        constexpr int32_t kEstimated = 1 << 20;
        const int32_t estimated = pduLength < kEstimated ? pduLength : kEstimated;
        ReserveOutput(writer.Output, static_cast<size_t>(estimated) * 10 + 256, memoryLimit);
        try {
            T_COSEMpdu.PduToXml(xmlIgnore, reader, writer);
        } catch (...) {
            // A failure of the reading is reported where it stopped; one of the output at position 0.
            if (!writer.OutOfMemory()) position = reader.Pos();
            throw;
        }
        // A failure that only writing found: the PDU was read without one.
        if (writer.Failed) Throw(writer.Failure);
        // The last line ends without its carriage return and line feed.
        writer.Output.Truncate(writer.Output.Size() >= 2 ? writer.Output.Size() - 2 : 0);
        if (writer.Output.Size() >= INT32_MAX) Throw("XML text longer than 2147483646 bytes");
        *buffer = HandOver(writer.Output);
    });
}

} // namespace tessera

extern "C" {

void XmlToPdu(const char *XmlText, TOutputBuffer *Buffer, TConversionResult *Result) {
    tessera::ConvertXmlToPdu(XmlText, Buffer, Result);
}

void PduToXml(const uint8_t *Pdu, int32_t PduLength, TOutputBuffer *Buffer, TConversionResult *Result) {
    tessera::ConvertPduToXml(Pdu, PduLength, Buffer, Result);
}

const uint8_t *TesseraBufferData(TOutputBuffer Handle) {
    return Handle == nullptr ? nullptr : Handle->Data;
}

int32_t TesseraBufferSize(TOutputBuffer Handle) {
    return Handle == nullptr ? 0 : Handle->Size;
}

void TesseraReleaseBuffer(TOutputBuffer *HandlePointer) {
    if (HandlePointer == nullptr || *HandlePointer == nullptr) return;
    tessera::ReleaseOutput((*HandlePointer)->Data, (*HandlePointer)->Block); // the record lives in the block
    *HandlePointer = nullptr;
}

const char *TesseraVersion(void) {
    return "tessera " TESSERA_VERSION_NUMBER;
}

} // extern "C"
