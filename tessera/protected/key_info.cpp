// SPDX-License-Identifier: MIT
#include "tessera/protected/key_info.h"

#include "tessera/data/data.h"

namespace tessera {

// Builds the key information of general-ciphering from constant tables, leaves first: two
// enumerations, three records that point at them or at octet strings, and a choice that selects
// one record by its tag.
constexpr TEnumerationClass T_KeyId{
    "T_KeyId", xmlKeyId, {{0, "GlobalUnicastEncryptionKey"}, {1, "GlobalBroadcastEncryptionKey"}}};
constexpr TEnumerationClass T_KekId{"T_KekId", xmlKekId, {{0, "MasterKey"}}};

constexpr TSequenceClass T_IdentifiedKey{"T_IdentifiedKey", xmlIdentifiedKey, {{&T_KeyId}}};
constexpr TSequenceClass T_WrappedKey{
    "T_WrappedKey", xmlWrappedKey, {{&T_KekId}, {&T_OctetString, xmlKeyCipheredData}}};
// Both fields use the same string class, so only their order and keywords tell the parameters from
// the ciphered data.
constexpr TSequenceClass T_AgreedKey{
    "T_AgreedKey", xmlAgreedKey, {{&T_OctetString, xmlKeyParameters}, {&T_OctetString, xmlKeyCipheredData}}};

constexpr TChoiceClass T_KeyInfo{"T_KeyInfo",
                                 xmlKeyInfo,
                                 {
                                     {0, xmlIdentifiedKey, &T_IdentifiedKey},
                                     {1, xmlWrappedKey, &T_WrappedKey},
                                     {2, xmlAgreedKey, &T_AgreedKey},
                                 }};

// Stops the build if an alternative's keyword no longer matches its record's own.
static_assert(T_KeyInfo.NamesAreTheClassesOwn());

} // namespace tessera
