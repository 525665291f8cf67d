// SPDX-License-Identifier: MIT
// cipher, decipher and wrapkey.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ferrule.h"
#include "tools/common/apdu_bytes.h"
#include "tools/common/error.h"
#include "tools/common/hex.h"
#include "tools/common/options.h"
#include "tools/common/protection.h"
#include "tools/dlms/commands.h"
#include "tools/dlms/convert.h"
#include "tools/dlms/io.h"

namespace dlmstool {
namespace {

// Runs the commands that cipher an APDU, decipher one and wrap a key, and makes the deciphering
// callback that the explain command uses. Keys turns options and environment variables into a
// SecuritySetup, which goes to Protect or ClockCipher in one direction and to Unprotect in the
// other. Each command writes its result as its last step, after its own checks have passed.
const std::vector<OptionDecl> kKeyOptions = {{"ek", true}, {"ak", true}, {"systitle", true}};

// Both keys are mandatory, since KeyArgument throws when one is absent. Without titleRequired and
// --systitle the title stays empty, and the caller has to take it from the frame.
SecuritySetup Keys(const Options &options, bool titleRequired) {
    SecuritySetup setup;
    if (titleRequired || options.Has("systitle")) {
        setup.SystemTitle = ParseHexOrThrow(options.Require("systitle"), "--systitle");
        if (setup.SystemTitle.size() != 8) throw ToolError("--systitle must be 8 bytes");
    }
    setup.EncryptionKey = KeyArgument(options.Get("ek", ""), "DLMS_EK", "--ek");
    setup.AuthenticationKey = KeyArgument(options.Get("ak", ""), "DLMS_AK", "--ak");
    return setup;
}

std::vector<OptionDecl> With(std::vector<OptionDecl> options) {
    options.insert(options.end(), kKeyOptions.begin(), kKeyOptions.end());
    return options;
}

// Follows the steps of Protect but calls Cipher, which takes no counter from the caller. The title
// length is not checked here, so the setup must come from Keys with titleRequired set.
Bytes ClockCipher(uint8_t sc, const Bytes &apdu, const SecuritySetup &setup) {
    // 17 is the 5 header bytes plus the 12 tag bytes that Protect also adds.
    Bytes frame(apdu.size() + 17);
    uint32_t size = static_cast<uint32_t>(frame.size());
    CipherResult result;
    Cipher(sc, apdu.data(), static_cast<int32_t>(apdu.size()), setup.SystemTitle.data(),
           setup.EncryptionKey.c_str(), setup.AuthenticationKey.c_str(), frame.data(), &size, &result);
    if (!result.Success)
        throw ToolError("ciphering failed: " +
                        std::string(result.Message, strnlen(result.Message, sizeof result.Message)));
    frame.resize(size);
    return frame;
}

} // namespace

std::string KeyArgument(const std::string &optionValue, const char *environment, const std::string &what) {
    std::string key = optionValue;
    std::string source = what;
    // The option wins over the environment variable, and an empty option counts as not given. The
    // source changes along with the key, so that the warning and ParseKey name the place the key
    // really came from.
    if (key.empty())
        if (const char *value = std::getenv(environment)) key = value, source = environment;
    if (key.empty()) throw ToolError(what + " (or " + environment + ") is required");
    // This only warns. Whether the key is accepted is left to ParseKey.
    if (LooksLikeAsciiKey(key))
        std::fprintf(stderr,
                     "dlms: warning: the key given by %s looks like ASCII text, not hexadecimal digits\n",
                     source.c_str());
    return ParseKey(key, source);
}

Decipherer DecipherWith(const Options &options) {
    // Without an encryption key the callback is empty, which is not an error. Once one is named,
    // Keys insists on the authentication key as well and throws without it.
    if (!options.Has("ek") && !std::getenv("DLMS_EK")) return nullptr;
    const SecuritySetup keys = Keys(options, false);
    // The keys are captured by copy because the callback outlives this function.
    return [keys](const Bytes &apdu) -> std::optional<Bytes> {
        const Unwrapped input = UnwrapCiphered(apdu);
        if (input.Frame == apdu) return std::nullopt; // not a ciphered APDU
        // A title carried by the APDU itself takes precedence over --systitle.
        const Bytes &title = input.SystemTitle.empty() ? keys.SystemTitle : input.SystemTitle;
        if (title.size() != 8) return std::nullopt;
        try {
            return Unprotect(input.Frame, title, keys);
        } catch (const ToolError &) {
            // A failed deciphering gives the same empty result as an APDU that is not ciphered, so
            // the caller can go on with the bytes as they are.
            return std::nullopt;
        }
    };
}

int CipherCommand(const Args &args) {
    const Options options(args, With({{"sc", true},
                                      {"ic", true},
                                      {"clock", false},
                                      {"wrap", true},
                                      {"file", true},
                                      {"binary", false}}));
    const SecuritySetup setup = Keys(options, true);
    if (options.Positional().empty() && !options.Has("file"))
        throw ToolError("cipher needs the APDU: as hexadecimal arguments, --file FILE, or --file - for standard "
                        "input (an empty APDU is the argument \"\")");
    const Bytes apdu = ReadPdu(options.Positional(), options.Get("file", ""));
    const std::string scText = options.Get("sc", "30");
    if (scText != "10" && scText != "20" && scText != "30")
        throw ToolError("--sc must be 10 (authenticated), 20 (encrypted) or 30 (authenticated and encrypted), not " +
                        scText);
    // The digits are hexadecimal, hence the prefix: 30 becomes 0x30, which is 48.
    const auto sc = static_cast<uint8_t>(ParseInt("0x" + scText, "--sc", 0, 0xFF));
    // The two flags are equal when both or neither is given, so one comparison refuses both cases.
    if (options.Has("ic") == options.Has("clock")) throw ToolError("give exactly one of --ic N and --clock");
    const Bytes frame =
        options.Has("clock")
            ? ClockCipher(sc, apdu, setup)
            : Protect(sc, apdu, setup, static_cast<uint32_t>(options.GetInt("ic", 0, 0, 0xFFFFFFFF)));
    const std::string wrap = options.Get("wrap", "none");
    Bytes out = frame;
    if (wrap == "glo" || wrap == "ded") {
        // The ciphered tag is derived from the APDU's first byte, so there must be one to read.
        if (apdu.empty()) throw ToolError("an empty APDU has no ciphered tag");
        const auto tag = wrap == "glo" ? GloTag(apdu[0]) : DedTag(apdu[0]);
        if (!tag) throw ToolError("the APDU's tag has no " + wrap + "-ciphered form");
        out = WrapCiphered(*tag, frame);
    } else if (wrap == "general-glo") {
        // This form takes the system title along and needs no tag from the APDU, so an empty APDU
        // is allowed here.
        out = WrapGeneralGlo(setup.SystemTitle, frame);
    } else if (wrap != "none") {
        throw ToolError("--wrap must be glo, ded, general-glo or none, not " + wrap);
    }
    WriteBytes(out, options.Has("binary"));
    return 0;
}

int DecipherCommand(const Args &args) {
    const Options options(args, With({{"file", true}, {"binary", false}, {"xml", false}}));
    const Unwrapped input = UnwrapCiphered(ReadPdu(options.Positional(), options.Get("file", "")));
    // The input is unwrapped before the keys are read because only then is it known whether the
    // frame brings its title. --systitle is required just when it does not.
    SecuritySetup keys = Keys(options, input.SystemTitle.empty());
    const Bytes &title = input.SystemTitle.empty() ? keys.SystemTitle : input.SystemTitle;
    const Bytes apdu = Unprotect(input.Frame, title, keys);
    if (options.Has("xml")) {
        WriteOut(BytesToXml(apdu) + "\r\n");
        return 0;
    }
    WriteBytes(apdu, options.Has("binary"));
    return 0;
}

int WrapKeyCommand(const Args &args) {
    const Options options(args, {{"kek", true}, {"key", true}, {"binary", false}});
    // KeyArgument returns the key as text, and the bytes that MakeWrappedKey needs are made from
    // it here.
    const Bytes kek = ParseHexOrThrow(KeyArgument(options.Get("kek", ""), "DLMS_KEK", "--kek"), "--kek");
    const Bytes key = ParseHexOrThrow(KeyArgument(options.Get("key", ""), "DLMS_KEY", "--key"), "--key");
    Bytes wrapped(24);
    // Only the output size is passed, so key and kek must already have the length MakeWrappedKey
    // reads. Any return value but 0 is a failure.
    if (MakeWrappedKey(key.data(), kek.data(), wrapped.data(), 24) != 0) throw ToolError("key wrap failed");
    WriteBytes(wrapped, options.Has("binary"));
    return 0;
}

} // namespace dlmstool
