// SPDX-License-Identifier: MIT
// Meters that answer in ways a client must survive: a Get-With-List in data blocks, a small
// negotiated PDU, a trickling or endless peer, silence, a line that drops, malformed replies, a
// forged tag; and settings that are refused before anything is opened.
#include <gtest/gtest.h>

#include "fixture.h"
#include "tessera.h"

namespace parleytest {
namespace {

// Runs the client library against peers played by callbacks inside the test process and checks the
// code, detail and text that come back. A case usually builds the peer, points the settings at it,
// opens a session and reads the outcome from its Result. Scripted peers answer association and
// release themselves, so a test supplies just the replies to its own requests. Requests[0] is then
// the association request, and the checks on sent bytes start at index 1.
constexpr uint32_t kConformance = 0x001E1D; // blocks with get, set and action; lists; get, set, action
// Compared with kConformance this lacks the bits 0x000E00: blocks with set, blocks with action,
// and lists.
constexpr uint32_t kNoBlocks = 0x00101D;    // block transfer with get only, no lists
constexpr std::array<uint8_t, 6> kClock = {0, 0, 1, 0, 0, 255};

// A meter that accepts the association with the given limits, releases, and sends `answers` in turn
// to every other request.
class Scripted : public CallbackMeter {
public:
    // The lambda captures this while the members are not yet constructed, so the base may store it
    // but must not call it during construction. It also ties the callback to this address, so a
    // copied or moved object would still answer through the old one.
    Scripted(uint32_t conformance, uint16_t maxPdu, std::vector<Bytes> answers)
        : CallbackMeter([this](const Bytes &request) { return Answer(request); }), conformance_(conformance),
          maxPdu_(maxPdu), answers_(std::move(answers)) {}
    // When set, this takes the place of answers_. Returning nullopt sends no reply, which the
    // client sees as silence.
    std::function<std::optional<Bytes>(const Bytes &)> Next;

private:
    std::optional<Bytes> Answer(const Bytes &request) {
        // 0x60 and 0x62 are the tags of the association and release requests. They are handled
        // ahead of Next, so a hostile script leaves opening and closing intact. The request must
        // hold at least one byte.
        if (request[0] == 0x60) return PlainAare(conformance_, maxPdu_);
        if (request[0] == 0x62) return Hex("63 03 80 01 00");
        if (Next) return Next(request);
        // Once the answers run out the peer goes silent, so a client that asks once too often
        // meets its timeout and not a repeated reply.
        if (answers_.empty()) return std::nullopt;
        Bytes answer = answers_.front();
        answers_.erase(answers_.begin());
        return answer;
    }
    uint32_t conformance_;
    uint16_t maxPdu_;
    std::vector<Bytes> answers_;
};

// Opens a session in its constructor, so a test can go straight to its own request. The settings
// are taken by value because Into changes them. Declare the meter before this object: the session
// is then destroyed first, while the meter its settings point at still exists. The check is an
// EXPECT because ASSERT macros cannot be used in a constructor.
struct Opened {
    explicit Opened(CallbackMeter &meter, ParleySettings settings = TestSettings()) {
        meter.Into(settings);
        session = std::make_unique<Session>(settings);
        session->Open();
        EXPECT_EQ(session->Result.Code, PARLEY_OK) << session->Result.Message;
    }
    std::unique_ptr<Session> session;
};

// Builds a get response carrying one data block: last-block flag, block number, 00 for raw data,
// then the length and the bytes. Just the low byte of the number is filled in, so numbers must
// stay below 256. The length always takes the form 82 plus two bytes, which limits raw to 65535:
// 500 bytes are announced as 82 01 F4.
Bytes Block(bool last, uint32_t number, const Bytes &raw) {
    Bytes answer(12 + raw.size());
    const uint8_t head[] = {0xC4, 0x02, 0xC1, static_cast<uint8_t>(last), 0, 0, 0, static_cast<uint8_t>(number), 0x00, 0x82,
                            static_cast<uint8_t>(raw.size() >> 8), static_cast<uint8_t>(raw.size())};
    std::copy(std::begin(head), std::end(head), answer.begin());
    std::copy(raw.begin(), raw.end(), answer.begin() + 12);
    return answer;
}

TEST(FaultsTest, ListAnsweredInDataBlocksIsJoinedAsAList) {
    // Three get-data-results: the clock, object-undefined, and a profile of 300 rows.
    Bytes raw = Hex("03 00 09 0C 07EA070F030D2D1E19FF8880 01 04 00 01 82 012C");
    // The row number becomes the last byte of its entry, reduced to eight bits: row 299 stores 43.
    for (int row = 0; row < 300; ++row) {
        const Bytes entry = Hex("02 02 09 0C 07EA0101040000000000FF8000 06 00 00 00");
        raw.insert(raw.end(), entry.begin(), entry.end());
        raw.push_back(static_cast<uint8_t>(row));
    }
    std::vector<Bytes> blocks;
    // The cuts ignore element borders, so a block may end in the middle of a value and the client
    // has to join the blocks before decoding. With its 12 header bytes a full block is 512 bytes,
    // within the 1024 negotiated below.
    for (size_t at = 0, number = 1; at < raw.size(); at += 500, ++number) {
        const size_t size = std::min<size_t>(500, raw.size() - at);
        blocks.push_back(Block(at + size == raw.size(), static_cast<uint32_t>(number),
                               Bytes(raw.begin() + static_cast<std::ptrdiff_t>(at),
                                     raw.begin() + static_cast<std::ptrdiff_t>(at + size))));
    }
    Scripted meter(kConformance, 1024, blocks);
    Opened opened(meter);
    const ParleyItem items[] = {{8, {0, 0, 1, 0, 0, 255}, 2}, {1, {0, 0, 99, 99, 99, 255}, 2},
                                {7, {1, 0, 99, 1, 0, 255}, 2}};
    ParleyReply *reply = nullptr;
    ParleyGetList(opened.session->Handle, items, nullptr, 3, &reply, &opened.session->Result);
    // One refused item sets the code of the whole call, yet the reply is still handed out with the
    // results of all three items.
    EXPECT_EQ(opened.session->Result.Code, PARLEY_ACCESS_REFUSED);
    ASSERT_NE(reply, nullptr);
    // The request of the example: clock, an unknown object, a profile.
    EXPECT_EQ(ToHex(meter.Requests[1]), ToHex(Hex("C0 03 C1 03 0008 0000010000FF 02 00 0001 0000636363FF 02 00 "
                                                  "0007 0100630100FF 02 00")));
    ASSERT_EQ(ParleyReplyCount(reply), 3);
    EXPECT_EQ(std::string(ParleyReplyValue(reply, 0)), "<Data>\r\n  <OctetString Value=\"07EA070F030D2D1E19FF8880\" />\r\n</Data>");
    EXPECT_STREQ(ParleyReplyResultName(reply, 1), "object-undefined");
    // rfind with position 0 tests for a prefix, so the 300 rows (hex 012C) need not be spelled
    // out.
    EXPECT_EQ(std::string(ParleyReplyValue(reply, 2)).rfind("<Data>\r\n  <Array Qty=\"012C\">", 0), 0u);
    // The joined response is a Get-Response-With-List holding all three results.
    int32_t size = 0;
    const uint8_t *pdu = ParleyReplyPdu(reply, &size);
    // The block headers are gone: what remains is the three-byte response header followed by the
    // raw bytes of all blocks.
    EXPECT_EQ(static_cast<size_t>(size), 3 + raw.size());
    EXPECT_EQ(ToHex(Bytes(pdu, pdu + 3)), "C403C1");
    ParleyReleaseReply(&reply);
}

// The selective-access descriptors as they go out, read back by the converter.
TEST(FaultsTest, SelectiveAccessByRangeAndByEntryOnTheWire) {
    // Each answer is a successful get response holding an empty array; there is one for each of
    // the three selections sent below.
    Scripted meter(kConformance, 1024, {Hex("C4 01 C1 00 01 00"), Hex("C4 01 C1 00 01 00"), Hex("C4 01 C1 00 01 00")});
    Opened opened(meter);
    ParleySelection range{};
    range.Kind = PARLEY_SELECT_RANGE;
    const Bytes from = Hex("07EA0101040000000000FF80"), to = Hex("07EA0102050000000000FF80");
    std::copy(from.begin(), from.end(), range.From);
    std::copy(to.begin(), to.end(), range.To);
    // These entries describe the same selection as the XML further down: 96 appears there as
    // 00000060, and the last number, 0000, is never set here and keeps the zero of value
    // initialisation.
    ParleySelection entries{};
    entries.Kind = PARLEY_SELECT_ENTRY;
    entries.FromEntry = 1;
    entries.ToEntry = 96;
    entries.FromValue = 1;
    ParleySelection xml{};
    xml.Kind = PARLEY_SELECT_XML;
    xml.Selector = 2;
    xml.ParametersXml = "<Data>\r\n  <Structure Qty=\"04\">\r\n    <DoubleLongUnsigned Value=\"00000001\" />\r\n"
                        "    <DoubleLongUnsigned Value=\"00000060\" />\r\n    <LongUnsigned Value=\"0001\" />\r\n"
                        "    <LongUnsigned Value=\"0000\" />\r\n  </Structure>\r\n</Data>";
    // The order matters, because the checks below expect the range in Requests[1], the entries in
    // Requests[2] and the XML form in Requests[3].
    for (const ParleySelection *selection : {&range, &entries, &xml}) {
        ParleyReply *reply = opened.session->Get(7, {1, 0, 99, 1, 0, 255}, 2, selection);
        EXPECT_EQ(opened.session->Result.Code, PARLEY_OK) << opened.session->Result.Message;
        ParleyReleaseReply(&reply);
    }
    const auto Xml = [](const Bytes &pdu) {
        TOutputBuffer text = nullptr;
        TConversionResult result{};
        PduToXml(pdu.data(), static_cast<int32_t>(pdu.size()), &text, &result);
        // On a failed conversion the message takes the place of the XML, so the searches below
        // fail and print the reason.
        std::string xml = result.Code == 0 ? reinterpret_cast<const char *>(TesseraBufferData(text)) : result.Message;
        TesseraReleaseBuffer(&text);
        return xml;
    };
    // The test gave a kind and two times. The class 0008, the clock's name and attribute 02 are
    // filled in by the library as the object the range applies to, and the empty array stands for
    // no choice of columns.
    const std::string byRange = Xml(meter.Requests[1]);
    for (const char *part : {"<AccessSelector Value=\"01\" />", "<LongUnsigned Value=\"0008\" />",
                             "<OctetString Value=\"0000010000FF\" />", "<Integer Value=\"02\" />",
                             "<OctetString Value=\"07EA0101040000000000FF80\" />",
                             "<OctetString Value=\"07EA0102050000000000FF80\" />", "<Array Qty=\"00\">"})
        EXPECT_NE(byRange.find(part), std::string::npos) << part << "\n" << byRange;
    const std::string byEntry = Xml(meter.Requests[2]);
    for (const char *part : {"<AccessSelector Value=\"02\" />", "<DoubleLongUnsigned Value=\"00000001\" />",
                             "<DoubleLongUnsigned Value=\"00000060\" />", "<LongUnsigned Value=\"0001\" />",
                             "<LongUnsigned Value=\"0000\" />"})
        EXPECT_NE(byEntry.find(part), std::string::npos) << part << "\n" << byEntry;
    EXPECT_EQ(ToHex(meter.Requests[3]), ToHex(meter.Requests[2])); // the same entries given as XML
}

TEST(FaultsTest, NegotiatedMaximumPduIsHonoured) {
    // The 160 digits are 80 bytes, or 82 with type and length, so the value alone is already
    // larger than a PDU of 64 bytes.
    const std::string longValue = "<Data>\r\n  <OctetString Value=\"" + std::string(160, 'A') + "\" />\r\n</Data>";
    const ParleyItem item{1, {0, 0, 96, 1, 0, 255}, 2};
    {
        // No block transfer with set: refused before anything is sent.
        Scripted meter(kNoBlocks, 64, {});
        Opened opened(meter);
        // Counted after the association, so an unchanged number proves that the refused set sent
        // nothing.
        const size_t sent = meter.Requests.size();
        ParleyReply *reply = nullptr;
        ParleySet(opened.session->Handle, &item, longValue.c_str(), &reply, &opened.session->Result);
        EXPECT_EQ(opened.session->Result.Code, PARLEY_LIMIT);
        EXPECT_NE(std::string(opened.session->Result.Message).find("64 bytes"), std::string::npos)
            << opened.session->Result.Message;
        EXPECT_EQ(meter.Requests.size(), sent);
    }
    {
        // With block transfer: data blocks, each within 64 bytes, each acknowledged.
        Scripted meter(kConformance, 64, {});
        // Finds the block header in a set request. The first block (type 2) has 3 leading bytes, 9
        // for class, name and attribute, and 1 for the absent access selection, so its flag is at
        // 13; later blocks (type 3) have it at 3.
        meter.Next = [](const Bytes &request) -> std::optional<Bytes> {
            // The last-block byte, then the block number, then the raw data's length.
            const size_t at = request[1] == 2 ? 13 : 3;
            const Bytes number(request.begin() + static_cast<std::ptrdiff_t>(at + 1),
                               request.begin() + static_cast<std::ptrdiff_t>(at + 5));
            // The closing acknowledgement, C5 03, carries the result 00 ahead of the block number,
            // while an intermediate C5 02 has the number alone.
            Bytes answer = request[at] ? Bytes{0xC5, 0x03, 0xC1, 0x00} : Bytes{0xC5, 0x02, 0xC1};
            answer.insert(answer.end(), number.begin(), number.end());
            return answer;
        };
        Opened opened(meter);
        ParleyReply *reply = nullptr;
        ParleySet(opened.session->Handle, &item, longValue.c_str(), &reply, &opened.session->Result);
        ASSERT_EQ(opened.session->Result.Code, PARLEY_OK) << opened.session->Result.Message;
        EXPECT_EQ(ParleyReplyResult(reply, 0), 0);
        ParleyReleaseReply(&reply);
        // The association and at least two blocks: headers take 19 bytes in the first block and 9
        // in later ones, so 64-byte PDUs carry at most 45 and 55 raw bytes, and 82 cannot fit in
        // one.
        ASSERT_GE(meter.Requests.size(), 3u);
        Bytes joined;
        for (size_t i = 1; i < meter.Requests.size(); ++i) {
            const Bytes &r = meter.Requests[i];
            EXPECT_LE(r.size(), 64u);
            // The length follows the flag and the four number bytes (13 + 5 and 3 + 5). One byte
            // is enough for it, since a block within 64 bytes stays below 128. The byte before it
            // is the low byte of the block number.
            const size_t at = r[1] == 2 ? 18 : 8; // the raw data's length
            EXPECT_EQ(r[0], 0xC1);
            EXPECT_EQ(r[1], i == 1 ? 2 : 3);
            EXPECT_EQ(r[at - 1], static_cast<uint8_t>(i)) << "block numbers count from 1";
            joined.insert(joined.end(), r.begin() + static_cast<std::ptrdiff_t>(at + 1), r.end());
        }
        EXPECT_EQ(joined.size(), 82u); // 09 50 and the 80 bytes
    }
}

TEST(FaultsTest, TricklingOrEndlessPeersAreBounded) {
    {
        // A wrapper peer that announces 65535 bytes and then sends a byte every 50 ms.
        Scripted meter(kConformance, 1024, {});
        Opened opened(meter, [] {
            ParleySettings s = TestSettings();
            s.CallTimeoutMs = 400;
            return s;
        }());
        // Slowing down begins with the request, after the association has finished at normal
        // speed. The 300 queued bytes would take 15 seconds at 50 ms each, so there is always
        // fresh data to reset an idle timer; it takes a limit on the whole call, here 400 ms, to
        // end the wait.
        meter.Next = [&meter](const Bytes &) -> std::optional<Bytes> {
            meter.TrickleMs = 50;
            meter.Queue(Hex("0001 0001 0010 FFFF"));
            meter.Queue(Bytes(300, 0xC4));
            return std::nullopt;
        };
        ParleyReply *reply = opened.session->Get(8, kClock, 2);
        EXPECT_EQ(reply, nullptr);
        EXPECT_EQ(opened.session->Result.Code, PARLEY_TRANSPORT);
        EXPECT_EQ(opened.session->Result.Detail, PARLEY_TRANSPORT_TIMEOUT);
        EXPECT_NE(std::string(opened.session->Result.Message).find("time limit"), std::string::npos)
            << opened.session->Result.Message;
    }
    {
        // Data blocks without end.
        Scripted meter(kConformance, 1024, {});
        // Numbering goes on correctly from 1, so the size limit is the one thing that can end the
        // transfer. At 900 bytes a block, 64 KiB is passed by block 73 (65700 bytes), and the
        // bound of 80 leaves a little room.
        uint32_t number = 0;
        meter.Next = [&number](const Bytes &) -> std::optional<Bytes> { return Block(false, ++number, Bytes(900, 0x55)); };
        ParleySettings settings = TestSettings();
        settings.MaxResponseBytes = 64 * 1024;
        Opened opened(meter, settings);
        ParleyReply *reply = opened.session->Get(7, {1, 0, 99, 1, 0, 255}, 2);
        EXPECT_EQ(reply, nullptr);
        EXPECT_EQ(opened.session->Result.Code, PARLEY_LIMIT);
        EXPECT_LT(number, 80u);
    }
}

// One row of the table: Arm installs the bad behaviour on a meter, and Code and Detail are the
// outcome expected from the next get. A Detail of 0 means the detail is not compared.
struct Hostile {
    const char *Name;
    std::function<void(Scripted &)> Arm;
    int32_t Code, Detail;
};

TEST(FaultsTest, HostileRepliesGetTheirCategory) {
    // The malformed reply announces 12 bytes and delivers one. The two exception replies differ in
    // their last byte alone, and that byte decides the category: 02 is a protocol error, 04 (PDU
    // too long) a limit. The out-of-order case starts with block 2 where 1 is due.
    const Hostile cases[] = {
        {"silence", [](Scripted &m) { m.Next = [](const Bytes &) { return std::optional<Bytes>(); }; },
         PARLEY_TRANSPORT, PARLEY_TRANSPORT_TIMEOUT},
        {"drop mid-response",
         [](Scripted &m) {
             // The drop is set when the request arrives and not in Arm, so it belongs to this
             // exchange.
             m.Next = [&m](const Bytes &) -> std::optional<Bytes> {
                 m.DropAfter = 0;
                 return std::nullopt;
             };
         },
         PARLEY_TRANSPORT, PARLEY_TRANSPORT_DROPPED},
        {"malformed", [](Scripted &m) { m.Next = [](const Bytes &) { return std::optional<Bytes>(Hex("C4 01 C1 00 09 0C 07")); }; },
         PARLEY_PROTOCOL, 0},
        {"unknown tag", [](Scripted &m) { m.Next = [](const Bytes &) { return std::optional<Bytes>(Hex("7B 00")); }; },
         PARLEY_PROTOCOL, 0},
        {"exception", [](Scripted &m) { m.Next = [](const Bytes &) { return std::optional<Bytes>(Hex("D8 01 02")); }; },
         PARLEY_PROTOCOL, 0},
        {"pdu too long", [](Scripted &m) { m.Next = [](const Bytes &) { return std::optional<Bytes>(Hex("D8 01 04")); }; },
         PARLEY_LIMIT, 0},
        {"blocks out of order", [](Scripted &m) { m.Next = [](const Bytes &) { return std::optional<Bytes>(Block(false, 2, {1})); }; },
         PARLEY_PROTOCOL, 0},
    };
    for (const Hostile &c : cases) {
        SCOPED_TRACE(c.Name);
        Scripted meter(kConformance, 1024, {});
        Opened opened(meter);
        // Arming comes after Opened, so a failure can only stem from the get that follows.
        c.Arm(meter);
        ParleyReply *reply = opened.session->Get(8, kClock, 2);
        EXPECT_EQ(reply, nullptr);
        EXPECT_EQ(opened.session->Result.Code, c.Code) << opened.session->Result.Message;
        if (c.Detail) {
            EXPECT_EQ(opened.session->Result.Detail, c.Detail);
        }
        EXPECT_NE(opened.session->Result.Message[0], '\0');
        ParleyReleaseReply(&reply);
    }
}

TEST(FaultsTest, ForgedTagAndPlainAnswersToCipheredRequests) {
    // The process id keeps parallel test runs apart. Both rounds use this one file, so it is
    // removed after the loop.
    const std::string counters = ::testing::TempDir() + "parley-forged-" + std::to_string(::getpid());
    for (const bool forge : {true, false}) {
        EngineMeter meter(SecureMeterConfig());
        bool armed = false;
        // This meter passes requests to the real engine and alters the answers once armed, so the
        // ciphered association completes untouched. The tag closes a protected frame, so flipping
        // a bit of the last byte damages the tag and leaves the ciphertext as it was. The other
        // round sends a well-formed get response in the clear, which must be refused for lacking
        // protection even though it would decode.
        CallbackMeter front([&](const Bytes &request) -> std::optional<Bytes> {
            Bytes answer = meter.Engine().Handle(request);
            if (armed && forge) answer[answer.size() - 1] ^= 1;
            if (armed && !forge) answer = Hex("C4 01 C1 00 11 05");
            return answer;
        });
        ParleySettings settings = TestSettings();
        Secure(settings, counters);
        front.Into(settings);
        Session session(settings);
        session.Open();
        ASSERT_EQ(session.Result.Code, PARLEY_OK) << session.Result.Message;
        armed = true;
        ParleyReply *reply = session.Get(8, kClock, 2);
        EXPECT_EQ(reply, nullptr);
        EXPECT_EQ(session.Result.Code, PARLEY_SECURITY) << session.Result.Message;
        EXPECT_EQ(session.Result.Detail, forge ? PARLEY_SECURITY_TAG : PARLEY_SECURITY_UNPROTECTED);
    }
    std::remove(counters.c_str());
}

TEST(FaultsTest, RefusedAssociationNamesResultAndDiagnostic) {
    // In this reply field A2 carries the result 01 and A3 the diagnostic 0D. The message has to
    // name both, and the low byte of Value is the same 0D.
    CallbackMeter meter([](const Bytes &) {
        return std::optional<Bytes>(Hex("61 1F A1 09 06 07 60 85 74 05 08 01 01 A2 03 02 01 01 A3 05 A1 03 02 01 0D "
                                        "BE 06 04 04 0E 01 06 02"));
    });
    ParleySettings settings = TestSettings();
    meter.Into(settings);
    Session session(settings);
    session.Open();
    EXPECT_EQ(session.Result.Code, PARLEY_ASSOCIATION_REFUSED);
    EXPECT_EQ(session.Result.Detail, 1);
    EXPECT_EQ(session.Result.Value, 0x10Du);
    EXPECT_EQ(std::string(session.Result.Message).rfind("the meter refused the association: result 01 "
                                                        "(rejected-permanent), ACSEServiceUser diagnostic 0D "
                                                        "(authentication-failure)",
                                                        0),
              0u)
        << session.Result.Message;
}

TEST(FaultsTest, SettingsAreCheckedBeforeAnythingOpens) {
    // Change spoils valid settings in one respect, and Text must occur in the message, which shows
    // that the refusal has the intended cause. Rows that call Secure do so first, because it would
    // otherwise overwrite the bad key or title.
    struct Bad {
        const char *Name;
        std::function<void(ParleySettings &)> Change;
        const char *Text;
    };
    const Bad cases[] = {
        {"port", [](ParleySettings &s) { s.Transport = PARLEY_TRANSPORT_TCP, s.Host = "127.0.0.1", s.Port = 99999; }, "port"},
        {"short key", [](ParleySettings &s) { Secure(s, "c"), s.EncryptionKey = "0011"; }, "32 hexadecimal digits"},
        {"long key", [](ParleySettings &s) { Secure(s, "c"), s.AuthenticationKey = "D0D1D2D3D4D5D6D7D8D9DADBDCDDDEDF0"; },
         "not 33"},
        {"no password", [](ParleySettings &s) { s.Authentication = PARLEY_AUTH_LOW; }, "password"},
        {"address size", [](ParleySettings &s) { s.Framing = PARLEY_FRAMING_HDLC, s.ServerAddressSize = 3; }, "size"},
        {"lower address on size 1",
         [](ParleySettings &s) { s.Framing = PARLEY_FRAMING_HDLC, s.ServerAddressSize = 1, s.ServerLowerAddress = 17; },
         "lower"},
        {"zero title", [](ParleySettings &s) { Secure(s, "c"), std::fill_n(s.SystemTitle, 8, 0); }, "system title"},
    };
    for (const Bad &c : cases) {
        SCOPED_TRACE(c.Name);
        ParleySettings settings = TestSettings();
        // These callbacks move no data; they are set before Change runs, so a row can still switch
        // to another transport, as the port row does.
        settings.Send = [](void *, const uint8_t *, int32_t) { return int32_t{0}; };
        settings.Receive = [](void *, uint8_t *, int32_t, int32_t) { return int32_t{0}; };
        c.Change(settings);
        ParleyResult result{};
        ParleySession *session = ParleyCreate(&settings, &result);
        EXPECT_EQ(session, nullptr);
        EXPECT_EQ(result.Code, PARLEY_BAD_ARGUMENT);
        EXPECT_NE(std::string(result.Message).find(c.Text), std::string::npos) << result.Message;
        ParleyDestroy(&session);
    }
    // Null pointers are reported, never followed.
    ParleyResult result{};
    ParleyOpen(nullptr, &result);
    EXPECT_EQ(result.Code, PARLEY_BAD_ARGUMENT);
    EXPECT_EQ(ParleyCreate(nullptr, &result), nullptr);
    ParleyReleaseReply(nullptr);
    ParleyDestroy(nullptr);
}

} // namespace
} // namespace parleytest
