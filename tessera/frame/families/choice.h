// SPDX-License-Identifier: MIT
// Choice element family: its class descriptor and its operations.
#pragma once

#include "tessera/frame/element_base.h"

namespace tessera {

// Choice element: a tag byte, then the chosen alternative. In XML the alternative stands alone when
// the keyword is xmlIgnore, otherwise between the start and end tag of the keyword.
// Failures: "<Name> : illegal Tag <tag>", "<Name> : illegal choice".
struct TAlternative {
    uint8_t Tag;
    TXmlKeyword Keyword; // the alternative's XML name; its class is built under it
    const TElementClass *Class;
};

// Plain: the tag and the alternative. LengthPrefixed: the same, preceded by its length (the APDU
// carried in the user-information field of the association and release APDUs).
enum class TChoiceForm : uint8_t { Plain, LengthPrefixed };

struct TChoiceClass : TElementClass {
    static constexpr uint8_t kNone = 0xFF;
    constexpr TChoiceClass(std::string_view name, TXmlKeyword keyword,
                           std::initializer_list<TAlternative> alternatives,
                           TChoiceForm form = TChoiceForm::Plain);
    // The same class (name, keyword, alternatives) in another form.
    constexpr TChoiceClass(const TChoiceClass &base, TChoiceForm form) : TChoiceClass(base) { Form = form; }

    constexpr const TAlternative *ByTag(uint8_t tag) const noexcept {
        uint8_t i = TagIndex[tag];
        return i == kNone ? nullptr : &Alternatives[i];
    }
    constexpr const TAlternative *ByKeyword(TXmlKeyword k) const noexcept {
        uint8_t i = KeywordIndex[k];
        return i == kNone ? nullptr : &Alternatives[i];
    }

    // True when every alternative whose class has a keyword of its own is named by that keyword, so
    // that the start tag that chooses an alternative is the one its class expects. A compile-time
    // check where the alternatives' classes are defined: static_assert(T_X.NamesAreTheClassesOwn()).
    constexpr bool NamesAreTheClassesOwn() const {
        for (const TAlternative &a : Alternatives)
            if (a.Class->Keyword != FromHolder && a.Class->Keyword != a.Keyword) return false;
        return true;
    }

    TTable<TAlternative, 96> Alternatives;
    TChoiceForm Form;
    uint8_t TagIndex[256];
    uint8_t KeywordIndex[kKeywordCount];
};

// The family's operations (TESSERA_FAMILY_OPERATIONS).
struct TChoiceElement {
    TESSERA_FAMILY_OPERATIONS(Choice)
    // Chooses by the current start tag and appends the tag byte and the alternative (the choice's own
    // tags aside).
    static void ChooseXmlToPdu(const TChoiceClass &cls, TXmlReader &reader, TPduOutput &out);
};

constexpr TChoiceClass::TChoiceClass(std::string_view name, TXmlKeyword keyword,
                                     std::initializer_list<TAlternative> alternatives, TChoiceForm form)
    : TElementClass{FamilyClass<TChoiceElement>(name, keyword)}, Alternatives(alternatives), Form(form),
      TagIndex{}, KeywordIndex{} {
    for (auto &i : TagIndex)
        i = kNone;
    for (auto &i : KeywordIndex)
        i = kNone;
    for (int n = 0; n < Alternatives.Count; ++n) {
        const TAlternative &a = Alternatives[n];
        if (a.Class == nullptr) throw "an alternative names its class";
        if (a.Keyword == xmlIgnore || a.Keyword == FromHolder) throw "an alternative has an XML name";
        if (TagIndex[a.Tag] != kNone) throw "two alternatives with one tag";
        if (KeywordIndex[a.Keyword] != kNone) throw "two alternatives with one XML name";
        TagIndex[a.Tag] = KeywordIndex[a.Keyword] = static_cast<uint8_t>(n);
    }
}

} // namespace tessera
