// SPDX-License-Identifier: MIT
// The ConfirmedServiceError APDU: the failed service's number and the kind of error, one of nine
// enumerations or an opaque octet.
#include "tessera/association/association.h"

#include "tessera/data/data.h"

namespace tessera {
namespace {

// Describes the error APDU as a sequence of the failed service's number and a choice that says
// what went wrong. The tag of the choice picks one of the tables below, and the next octet is
// looked up in that table. So 0E 01 06 01 reads as the APDU tag, service 1, the Initiate table and
// DlmsVersionTooLow. In all nine tables 0 is Other, but the remaining values have a meaning only
// together with the tag.
constexpr TEnumerationClass T_ApplicationReference{"T_ApplicationReference",
                                                   xmlApplicationReference,
                                                   {
                                                       {0, "Other"},
                                                       {1, "TimeElapsed"},
                                                       {2, "ApplicationUnreachable"},
                                                       {3, "ApplicationReferenceInvalid"},
                                                       {4, "ApplicationContextUnsupported"},
                                                       {5, "ProviderCommunicationError"},
                                                       {6, "DecipheringError"},
                                                   }};
// Reached by tag 1 of T_ServiceError, so the octets 01 03 mean MassStorageUnavailable. The same 3
// after tag 6 would be PduSizeTooShort, which is why the tables cannot be merged.
constexpr TEnumerationClass T_HardwareResource{"T_HardwareResource",
                                               xmlHardwareResource,
                                               {
                                                   {0, "Other"},
                                                   {1, "MemoryUnavailable"},
                                                   {2, "ProcessorResourceUnavailable"},
                                                   {3, "MassStorageUnavailable"},
                                                   {4, "OtherResourceUnavailable"},
                                               }};
// Reached by tag 2. StatusNochange has a small c in its second word; the text is the name of the
// value, so respelling it would change which XML matches.
constexpr TEnumerationClass T_VdeStateError{"T_VdeStateError",
                                            xmlVdeStateError,
                                            {
                                                {0, "Other"},
                                                {1, "NoDlmsContext"},
                                                {2, "LoadingDataSet"},
                                                {3, "StatusNochange"},
                                                {4, "StatusInoperable"},
                                            }};
// Reached by tag 3. It shares the keyword xmlService with the service number in
// T_ConfirmedServiceError. The two do not clash because this one stands inside the ServiceError
// element, while the number stands beside that element.
constexpr TEnumerationClass T_Service{"T_Service",
                                      xmlService,
                                      {
                                          {0, "Other"},
                                          {1, "PduSize"},
                                          {2, "ServiceUnsupported"},
                                      }};
// Reached by tag 4. The values tell apart a missing object, a wrong class and a wrong attribute:
// 04 02 is ObjectClassInconsistent.
constexpr TEnumerationClass T_Definition{"T_Definition",
                                         xmlDefinition,
                                         {
                                             {0, "Other"},
                                             {1, "ObjectUndefined"},
                                             {2, "ObjectClassInconsistent"},
                                             {3, "ObjectAttributeInconsistent"},
                                         }};
// Reached by tag 5. ObjectUnavailable here (05 04) is a different error from ObjectUndefined in
// T_Definition (04 01), so keep the two apart when mapping errors.
constexpr TEnumerationClass T_Access{"T_Access",
                                     xmlAccess,
                                     {
                                         {0, "Other"},
                                         {1, "ScopeOfAccessViolated"},
                                         {2, "ObjectAccessInvalid"},
                                         {3, "HardwareFault"},
                                         {4, "ObjectUnavailable"},
                                     }};
// Reached by tag 6. Values 1, 2 and 3 answer the last three fields of T_InitiateRequest in their
// order: the version, the conformance block and the maximum PDU size. An offer whose PDU size is
// too small is thus refused with 06 03.
constexpr TEnumerationClass T_Initiate{"T_Initiate",
                                       xmlInitiate,
                                       {
                                           {0, "Other"},
                                           {1, "DlmsVersionTooLow"},
                                           {2, "IncompatibleConformance"},
                                           {3, "PduSizeTooShort"},
                                           {4, "RefusedByTheVDEHandler"},
                                       }};
// Reached by tag 7. It is the longest table of the choice, with values 0 to 7 and no gap: 07 04 is
// NotAwaitedSegment.
constexpr TEnumerationClass T_LoadDataSet{"T_LoadDataSet",
                                          xmlLoadDataSet,
                                          {
                                              {0, "Other"},
                                              {1, "PrimitiveOutOfSequence"},
                                              {2, "NotLoadable"},
                                              {3, "DatasetSizeTooLarge"},
                                              {4, "NotAwaitedSegment"},
                                              {5, "InterpretationFailure"},
                                              {6, "StorageFailure"},
                                              {7, "DataSetNotReady"},
                                          }};
// Reached by tag 9, although it is the ninth row of the choice and so has index 8. The tag has to
// come from the row and cannot be counted from its position.
constexpr TEnumerationClass T_Task{"T_Task",
                                   xmlTask,
                                   {
                                       {0, "Other"},
                                       {1, "NoRemoteControl"},
                                       {2, "TiStopped"},
                                       {3, "TiRunning"},
                                       {4, "TiUnusable"},
                                   }};
// Reached by tag 10. It is an integer and not an enumeration, so an octet from 0 to 255 has a form
// without a table of names: 0A 2A carries the number 42.
constexpr TIntegerClass T_OtherError{"T_OtherError", xmlOtherError, 1};

} // namespace

// One octet selects the row and the row's class reads what follows. Tag 8 has no row, so the tags
// run from 7 to 9 and a lookup of 8 finds no alternative. Unlike the choices of the short-name
// services, this one has an XML element of its own, ServiceError, and the chosen alternative
// stands inside it.
constexpr TChoiceClass T_ServiceError{"T_ServiceError",
                                      xmlServiceError,
                                      {
                                          {0, xmlApplicationReference, &T_ApplicationReference},
                                          {1, xmlHardwareResource, &T_HardwareResource},
                                          {2, xmlVdeStateError, &T_VdeStateError},
                                          {3, xmlService, &T_Service},
                                          {4, xmlDefinition, &T_Definition},
                                          {5, xmlAccess, &T_Access},
                                          {6, xmlInitiate, &T_Initiate},
                                          {7, xmlLoadDataSet, &T_LoadDataSet},
                                          {9, xmlTask, &T_Task},
                                          {10, xmlOtherError, &T_OtherError},
                                      }};

// The service is the number of the failed confirmed service, kept as an opaque octet.
constexpr TSequenceClass T_ConfirmedServiceError{"T_ConfirmedServiceError",
                                                 xmlConfirmedServiceError,
                                                 {{&T_Unsigned8, xmlService}, {&T_ServiceError}}};

// Each alternative's name is given twice, once in its row and once in its own class. This check
// stops the build when the two differ, for example if the row for tag 9 were renamed and T_Task
// were not. A class that takes its name from the holder has no name to compare, so T_OtherError is
// used for tag 10 rather than T_Unsigned8.
static_assert(T_ServiceError.NamesAreTheClassesOwn());

} // namespace tessera
