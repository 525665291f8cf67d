// SPDX-License-Identifier: MIT
// What the responses of the logical-name services report: the result enumerations, the value-or-error
// choices, the data blocks, the single action response, and the lists of results and of Data values.
// Each class is a constant descriptor of its family (see tessera/frame/element.h).
#pragma once

#include "tessera/frame/element.h"

namespace tessera {

// Result codes: one byte; a code without a name reads from the PDU but cannot be written as XML.
extern const TEnumerationClass T_DataAccessResult; // from the holder
extern const TEnumerationClass T_ActionResult;     // Result

// A Data value (tag 0, "Data") or a data-access result (tag 1, "DataAccessError"); from the holder,
// with no element of its own under xmlIgnore.
extern const TChoiceClass T_GetDataResult;
// Raw data (tag 0, "RawData") or a data-access result (tag 1, "DataAccessResult"); Result.
extern const TChoiceClass T_DataBlockGResult;

// Data blocks: last-block byte, 32-bit block number, then the raw data or its result.
extern const TSequenceClass T_DataBlock_G;  // Result
extern const TSequenceClass T_DataBlock_SA; // from the holder (DataBlock, PBlock)

// An action result and, optionally, its return parameters; _SingleActionResponse.
extern const TSequenceClass T_SingleActionResponse;

// Lists.
extern const TSequenceOfClass T_ListOfDataAccessResult;     // Result, items _DataAccessResult
extern const TSequenceOfClass T_ListOfGetDataResult;        // Result, items bare Data or DataAccessError
extern const TSequenceOfClass T_ListOfSingleActionResponse; // ListOfSingleActionResponse
extern const TSequenceOfClass T_ListOfData;                 // from the holder, items bare Data values

} // namespace tessera
