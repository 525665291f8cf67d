// SPDX-License-Identifier: MIT
#include "tools/meter/requests.h"

#include <algorithm>

#include "tools/meter/data_value.h"

namespace dlmsmeter {

using dlmstool::ByteReader;

Descriptor ReadDescriptor(ByteReader &reader, bool selection) {
    Descriptor d;
    d.ClassId = reader.U16();
    const Bytes name = reader.Take(6);
    std::copy(name.begin(), name.end(), d.Name.begin());
    d.Id = reader.U8();
    if (selection && reader.U8() != 0) {
        Selection access;
        access.Selector = reader.U8();
        access.Parameters = TakeData(reader);
        d.Access = std::move(access);
    }
    return d;
}

std::vector<Descriptor> ReadDescriptorList(ByteReader &reader, bool selection) {
    std::vector<Descriptor> list;
    for (size_t n = reader.Length(); n > 0; --n)
        list.push_back(ReadDescriptor(reader, selection));
    return list;
}

std::vector<Bytes> ReadValueList(ByteReader &reader) {
    std::vector<Bytes> values;
    for (size_t n = reader.Length(); n > 0; --n)
        values.push_back(TakeData(reader));
    return values;
}

BlockSA ReadBlock(ByteReader &reader) {
    BlockSA block;
    block.Last = reader.U8() != 0;
    block.Number = reader.U32();
    block.Raw = reader.Take(reader.Length());
    return block;
}

Bytes WithBlockNumber(Bytes head, uint32_t number) {
    dlmstool::Append32(head, number);
    return head;
}

} // namespace dlmsmeter
