// SPDX-License-Identifier: MIT
// The records that name what a logical-name service acts on: the invoke-id byte, the attribute and
// method descriptors, selective access, and their lists. Each class is a constant descriptor of its
// family (see tessera/frame/element.h).
#pragma once

#include "tessera/frame/element.h"

namespace tessera {

// Leaves. The invoke-id-and-priority byte is carried as it stands (its bits are not split or checked).
extern const TIntegerClass T_InvokeIdAndPriority;  // 1 byte, InvokeIdAndPriority
extern const TIntegerClass T_ClassId;              // 2 bytes, ClassId
extern const TOctetStringClass T_ObjectInstanceId; // 6 bytes without length, InstanceId
extern const TIntegerClass T_ObjectAttributeId;    // 1 byte, AttributeId
extern const TIntegerClass T_ObjectMethodId;       // 1 byte, MethodId

// Records of leaves.
extern const TSequenceClass T_AttributeDescriptor;              // AttributeDescriptor
extern const TSequenceClass T_MethodDescriptor;                 // from the holder
extern const TSequenceClass T_SelectiveAccessDescriptor;        // AccessSelection
extern const TSequenceClass T_AttributeDescriptorWithSelection; // _AttributeDescriptorWithSelection

// Lists, their items written under the items' own names.
extern const TSequenceOfClass T_ListOfAttributeDescriptorWithSelection; // AttributeDescriptorList
extern const TSequenceOfClass T_ListOfMethodDescriptor; // MethodDescriptorList, items _MethodDescriptor

} // namespace tessera
