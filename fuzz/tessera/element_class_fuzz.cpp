// SPDX-License-Identifier: MIT
// Every element class on its own, so that the classes deep inside an APDU (the BER records, the
// conformance block, the object identifiers) meet arbitrary input directly. The input names its
// class on its first line ("T_Conformance\n"; a first line that names none picks the class by its
// first byte); then 'X' and XML text, or anything else and the bytes. Whatever the class accepts
// converts to the other form and back to the same result.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tessera/frame/exception.h"
#include "tests/support/element_classes.h"

namespace {

using namespace tessera;

struct TResult {
    bool Ok = false;
    std::string Output; // XML text, or the PDU bytes
};

[[noreturn]] void Fail(const TElementClass &cls, const char *what, const std::string &detail) {
    std::fprintf(stderr, "%.*s: %s\n%s\n", static_cast<int>(cls.Name.size()), cls.Name.data(), what,
                 detail.c_str());
    std::abort();
}

// The class's PduToXml over the bytes; a failure of the reading or of the writing is no result.
TResult ToXml(const tessera_test::TClassUse &u, const std::string &pdu) {
    TContext context;
    TStringWrapper reader(context, reinterpret_cast<const uint8_t *>(pdu.data()),
                          static_cast<int32_t>(pdu.size()));
    TXmlWriter writer;
    try {
        u.Class->PduToXml(u.Holder, reader, writer);
    } catch (const Exception &e) {
        if (e.Text().empty()) Fail(*u.Class, "a failure without a text", pdu);
        return {};
    }
    if (writer.Failed) return {};
    return {true, std::string(reinterpret_cast<const char *>(writer.Output.Data()), writer.Output.Size())};
}

// The class's XmlToPdu over the text.
TResult ToPdu(const tessera_test::TClassUse &u, const std::string &xml) {
    TContext context;
    TXmlReader reader(context, xml.c_str());
    TPduOutput out;
    try {
        reader.Next();
        u.Class->XmlToPdu(u.Holder, reader, out);
        out.ThrowDeferred();
    } catch (const Exception &e) {
        if (e.Text().empty()) Fail(*u.Class, "a failure without a text", xml);
        return {};
    }
    return {true, std::string(reinterpret_cast<const char *>(out.Data()), out.Size())};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2 || size > (1u << 16)) return 0;
    const std::string input(reinterpret_cast<const char *>(data), size);
    const auto classes = tessera_test::ElementClasses();
    size_t at = input.find('\n');
    const tessera_test::TClassUse *use =
        at != std::string::npos && at <= 48 ? tessera_test::ElementClassNamed(input.substr(0, at)) : nullptr;
    if (use == nullptr) {
        use = &classes[data[0] % classes.size()];
        at = 0;
    }
    const std::string body = input.substr(at + 1);
    if (!body.empty() && body[0] == 'X') {
        const TResult pdu = ToPdu(*use, body.substr(1));
        if (!pdu.Ok) return 0;
        const TResult xml = ToXml(*use, std::string(tessera_test::ReadOnItsOwn(*use, pdu.Output)));
        if (!xml.Ok) Fail(*use->Class, "PduToXml refused the bytes of XmlToPdu", body);
        const TResult again = ToPdu(*use, xml.Output);
        if (!again.Ok || again.Output != pdu.Output)
            Fail(*use->Class, "PDU -> XML -> PDU changed the bytes", xml.Output);
    } else {
        const TResult xml = ToXml(*use, body.empty() ? body : body.substr(1));
        if (!xml.Ok) return 0;
        const TResult pdu = ToPdu(*use, xml.Output);
        if (!pdu.Ok) Fail(*use->Class, "XmlToPdu refused the text of PduToXml", xml.Output);
        const TResult again = ToXml(*use, std::string(tessera_test::ReadOnItsOwn(*use, pdu.Output)));
        if (!again.Ok || again.Output != xml.Output)
            Fail(*use->Class, "XML -> PDU -> XML changed the text", xml.Output);
    }
    return 0;
}
