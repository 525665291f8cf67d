// SPDX-License-Identifier: MIT
// A whole session against a meter whose every byte comes from the fuzz input: open (AARQ/AARE,
// and with the first byte's bit 1 ciphering with HLS-GMAC), a Get, a Get-With-List, a Set and the
// release, over HDLC (bit 0 clear) or the wrapper (bit 0 set). The input's bytes are handed out in
// order whatever was sent; once they are used up the meter is silent.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "parley.h"

namespace {

struct Stream {
    const uint8_t *Data;
    size_t Size, At;
    uint32_t Counter;
};

int32_t Send(void *, const uint8_t *, int32_t) {
    return 0;
}

int32_t Receive(void *context, uint8_t *buffer, int32_t capacity, int32_t) {
    auto *s = static_cast<Stream *>(context);
    const size_t count = std::min(s->Size - s->At, std::min<size_t>(static_cast<size_t>(capacity), 64));
    std::copy_n(s->Data + s->At, count, buffer);
    s->At += count;
    return static_cast<int32_t>(count);
}

int32_t Reserve(void *context, const uint8_t *, uint32_t *counter) {
    *counter = ++static_cast<Stream *>(context)->Counter;
    return 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    Stream stream{data + 1, size - 1, 0, 0};
    ParleySettings settings;
    ParleyDefaultSettings(&settings);
    settings.Transport = PARLEY_TRANSPORT_CALLBACKS;
    settings.Framing = data[0] & 1 ? PARLEY_FRAMING_WRAPPER : PARLEY_FRAMING_HDLC;
    settings.Send = Send;
    settings.Receive = Receive;
    settings.TransportContext = &stream;
    settings.FirstByteTimeoutMs = settings.InterByteTimeoutMs = 1;
    settings.MaxResponseBytes = 1 << 20;
    static const uint8_t kTitle[8] = {0x4D, 0x4D, 0x4D, 0x00, 0x00, 0xBC, 0x61, 0x4E};
    if (data[0] & 2) {
        settings.Authentication = PARLEY_AUTH_HLS_GMAC;
        settings.Ciphered = 1;
        std::copy(kTitle, kTitle + 8, settings.SystemTitle);
        settings.EncryptionKey = "000102030405060708090A0B0C0D0E0F";
        settings.AuthenticationKey = "D0D1D2D3D4D5D6D7D8D9DADBDCDDDEDF";
        settings.ReserveCounter = Reserve;
        settings.CounterContext = &stream;
    }
    ParleyResult result;
    ParleySession *session = ParleyCreate(&settings, &result);
    if (!session) __builtin_trap();
    ParleyOpen(session, &result);
    const ParleyItem items[] = {{8, {0, 0, 1, 0, 0, 255}, 2}, {7, {1, 0, 99, 1, 0, 255}, 2}};
    ParleyReply *reply = nullptr;
    ParleyGet(session, &items[0], nullptr, &reply, &result);
    if (reply) {
        for (int32_t i = 0; i < ParleyReplyCount(reply); ++i)
            (void)ParleyReplyValue(reply, i);
        ParleyReleaseReply(&reply);
    }
    ParleyGetList(session, items, nullptr, 2, &reply, &result);
    ParleyReleaseReply(&reply);
    ParleySet(session, &items[0], "<Data>\r\n  <OctetString Value=\"07EA0101040000000000FF8000\" />\r\n</Data>", &reply,
              &result);
    ParleyReleaseReply(&reply);
    ParleyRelease(session, &result);
    ParleyDestroy(&session);
    return 0;
}
