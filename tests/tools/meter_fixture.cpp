// SPDX-License-Identifier: MIT
#include "meter_fixture.h"

#include <openssl/evp.h>

#include "tools/common/hex.h"

namespace toolstest {

// Connects as part of construction. The link's addresses and byte callbacks are filled in before
// HDLCCreateInstance and HDLCConnect get the link. A failed connect is only kept in connect_, so a
// test checks Connected() before its first Exchange.
MeterLink::MeterLink(const dlmsmeter::MeterConfig &config, int32_t clientAddress,
                     dlmsmeter::ObjectModel::Clock clock)
    : meter_(config, std::move(clock)) {
    link_.ClientAddress = clientAddress;
    link_.ServerAddressSize = config.Address.Size;
    link_.ServerUpperAddress = config.Address.Upper;
    link_.ServerLowerAddress = config.Address.Lower;
    link_.PutBytes = dlmsmeter::MemoryMeter::PutBytes;
    link_.GetByte = dlmsmeter::MemoryMeter::GetByte;
    HDLCCreateInstance(&link_);
    HDLCConnect(&link_, &connect_);
}

MeterLink::~MeterLink() {
    HDLCDestroyInstance(&link_);
}

Bytes MeterLink::Exchange(const Bytes &request, std::string *failure) {
    HDLCBuffer response = nullptr;
    HDLCResult result{};
    HDLCSendReceive(&link_, request.data(), static_cast<int32_t>(request.size()), &response, &result);
    // With `failure` given, the error text goes to the caller and the test goes on. Without it the
    // error counts as a test failure, but a non-fatal one, so the caller still receives empty
    // bytes.
    if (result.Code != 0) {
        if (failure)
            *failure = result.Message;
        else
            ADD_FAILURE() << "HDLC exchange failed: " << result.Message;
        return {};
    }
    // The bytes are copied out before the release, because `data` points into the response buffer.
    const uint8_t *data = HDLCBufferData(response);
    Bytes bytes(data, data + HDLCBufferSize(response));
    HDLCReleaseBuffer(&response);
    return bytes;
}

Bytes GcmSeal(const Bytes &key, const Bytes &iv, const Bytes &aad, const Bytes &plain) {
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    Bytes out(plain.size() + 16);
    int n = 0, total = 0;
    EVP_EncryptInit_ex(ctx, EVP_aes_128_gcm(), nullptr, nullptr, nullptr);
    // The IV length has to be set between choosing the cipher and passing the IV, hence the two
    // init calls.
    EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(iv.size()), nullptr);
    EVP_EncryptInit_ex(ctx, nullptr, nullptr, key.data(), iv.data());
    if (!aad.empty()) EVP_EncryptUpdate(ctx, nullptr, &n, aad.data(), static_cast<int>(aad.size()));
    if (!plain.empty()) EVP_EncryptUpdate(ctx, out.data(), &n, plain.data(), static_cast<int>(plain.size()));
    total = n;
    EVP_EncryptFinal_ex(ctx, out.data() + total, &n);
    // The tag exists only after EncryptFinal; it goes right behind the ciphertext.
    EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, 16, out.data() + plain.size());
    EVP_CIPHER_CTX_free(ctx);
    return out;
}

bool GcmOpen(const Bytes &key, const Bytes &iv, const Bytes &aad, const Bytes &cipher, const Bytes &tag,
             Bytes &plain) {
    // GCM's keystream is its own inverse: encrypting the ciphertext gives the plaintext, and the tag
    // of the ciphertext is recomputed by sealing the plaintext.
    const Bytes opened = GcmSeal(key, iv, {}, cipher);
    // The additional data does not affect the keystream, so it is left out here, and the 16 tag
    // bytes of this pass are dropped.
    plain.assign(opened.begin(), opened.begin() + static_cast<std::ptrdiff_t>(cipher.size()));
    const Bytes resealed = GcmSeal(key, iv, aad, plain);
    // Compares as many bytes as `tag` has: a 12-byte tag is held against the first 12 of the 16.
    // `plain` is filled in even when the result is false.
    return std::equal(tag.begin(), tag.end(), resealed.begin() + static_cast<std::ptrdiff_t>(cipher.size()));
}

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes &p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

} // namespace toolstest
