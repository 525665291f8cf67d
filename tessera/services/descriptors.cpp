// SPDX-License-Identifier: MIT
#include "tessera/services/descriptors.h"

#include "tessera/data/data.h"

namespace tessera {

// Describes how a logical-name service points at its target, first as fixed-size leaves and then
// as records and lists that refer to those leaves by address. The target part is 9 bytes for an
// attribute or a method: 2 for the class, 6 for the instance, 1 for the member. The extern
// declarations in the included header give these constexpr objects external linkage; without them
// each would stay private to this translation unit.
constexpr TIntegerClass T_InvokeIdAndPriority{"T_InvokeIdAndPriority", xmlInvokeIdAndPriority, 1};
constexpr TIntegerClass T_ClassId{"T_ClassId", xmlClassId, 2};
constexpr TOctetStringClass T_ObjectInstanceId{"T_ObjectInstanceId", xmlInstanceId, 6};
constexpr TIntegerClass T_ObjectAttributeId{"T_ObjectAttributeId", xmlAttributeId, 1};
constexpr TIntegerClass T_ObjectMethodId{"T_ObjectMethodId", xmlMethodId, 1};

constexpr TSequenceClass T_AttributeDescriptor{"T_AttributeDescriptor",
                                               xmlAttributeDescriptor,
                                               {{&T_ClassId}, {&T_ObjectInstanceId}, {&T_ObjectAttributeId}}};
constexpr TSequenceClass T_MethodDescriptor{
    "T_MethodDescriptor", FromHolder, {{&T_ClassId}, {&T_ObjectInstanceId}, {&T_ObjectMethodId}}};
constexpr TSequenceClass T_SelectiveAccessDescriptor{
    "T_SelectiveAccessDescriptor",
    xmlAccessSelection,
    {{&T_Unsigned8, xmlAccessSelector}, {&T_Data, xmlAccessParameters}}};
// The selection comes last and may be absent. FromHolder only fills the name position before
// Optional; the element name is the class's own, AccessSelection.
constexpr TSequenceClass T_AttributeDescriptorWithSelection{
    "T_AttributeDescriptorWithSelection",
    xml_AttributeDescriptorWithSelection,
    {{&T_AttributeDescriptor}, {&T_SelectiveAccessDescriptor, FromHolder, Optional}}};

constexpr TSequenceOfClass T_ListOfAttributeDescriptorWithSelection{
    "T_ListOfAttributeDescriptorWithSelection",
    xmlAttributeDescriptorList,
    &T_AttributeDescriptorWithSelection,
    FromHolder,
    FromHolder,
    TItemNames::Own};
// T_MethodDescriptor takes its name from its holder, so this list supplies _MethodDescriptor,
// whereas the list above can pass FromHolder.
constexpr TSequenceOfClass T_ListOfMethodDescriptor{"T_ListOfMethodDescriptor", xmlMethodDescriptorList,
                                                    &T_MethodDescriptor,        xml_MethodDescriptor,
                                                    xml_MethodDescriptor,       TItemNames::Own};

} // namespace tessera
