// SPDX-License-Identifier: MIT
// The vocabulary of the converter's XML: every element and attribute name, in keyword order.
// Each X(Name) yields the keyword xml<Name> whose XML name is "Name". The numbering is fixed:
// a keyword's number is its position in this list (0 to 419).
#pragma once

// clang-format off
#define TESSERA_KEYWORDS(X) \
    X(Null) X(InitiateRequest) X(ReadRequest) X(WriteRequest) X(InitiateResponse) /* 0-4 */ \
    X(ReadResponse) X(WriteResponse) X(ConfirmedServiceError) X(DataNotification) X(UnconfirmedWriteRequest) /* 5-9 */ \
    X(InformationReportRequest) X(glo_InitiateRequest) X(glo_ReadRequest) X(glo_WriteRequest) X(glo_InitiateResponse) /* 10-14 */ \
    X(glo_ReadResponse) X(glo_WriteResponse) X(glo_ConfirmedServiceError) X(glo_UnconfirmedWriteRequest) X(glo_InformationReportRequest) /* 15-19 */ \
    X(ded_InitiateRequest) X(ded_ReadRequest) X(ded_WriteRequest) X(ded_InitiateResponse) X(ded_ReadResponse) /* 20-24 */ \
    X(ded_WriteResponse) X(ded_ConfirmedServiceError) X(ded_UnconfirmedWriteRequest) X(ded_InformationReportRequest) X(AssociationRequest) /* 25-29 */ \
    X(AssociationResponse) X(ReleaseRequest) X(ReleaseResponse) X(GetRequest) X(SetRequest) /* 30-34 */ \
    X(EventNotificationRequest) X(ActionRequest) X(GetResponse) X(SetResponse) X(ActionResponse) /* 35-39 */ \
    X(glo_GetRequest) X(glo_SetRequest) X(glo_ActionRequest) X(glo_GetResponse) X(glo_SetResponse) /* 40-44 */ \
    X(glo_ActionResponse) X(ded_GetRequest) X(ded_SetRequest) X(ded_EventNotificationRequest) X(ded_ActionRequest) /* 45-49 */ \
    X(ded_GetResponse) X(ded_SetResponse) X(ded_ActionResponse) X(ExceptionResponse) X(AccessRequest) /* 50-54 */ \
    X(AccessResponse) X(GeneralGloCiphering) X(GeneralDedCiphering) X(GeneralCiphering) X(GeneralSigning) /* 55-59 */ \
    X(GeneralBlockTransfer) X(Data) X(_COSEMpdu) X(DataValue) X(_NotificationBody) /* 60-64 */ \
    X(LongInvokeIdAndPriority) X(DateTime) X(NotificationBody) X(_DataNotification) X(_LongInvokeIdAndPriority) /* 65-69 */ \
    X(AccessRequestBody) X(_AccessRequest) X(AccessResponseBody) X(_AccessResponse) X(AttributeDescriptor) /* 70-74 */ \
    X(_AccessRequestGet) X(AccessSelection) X(_AccessRequestGetWithSelection) X(_AccessRequestSet) X(_AccessRequestSetWithSelection) /* 75-79 */ \
    X(MethodDescriptor) X(_AccessRequestAction) X(AccessRequestGet) X(AccessRequestSet) X(AccessRequestAction) /* 80-84 */ \
    X(AccessRequestGetWithSelection) X(AccessRequestSetWithSelection) X(_AccessRequestSpecification) X(_ListOfAccessRequestSpecification) X(AccessRequestSpecification) /* 85-89 */ \
    X(AccessRequestListOfData) X(_AccessRequestBody) X(Result) X(_AccessResponseGet) X(_AccessResponseSet) /* 90-94 */ \
    X(_AccessResponseAction) X(AccessResponseGet) X(AccessResponseSet) X(AccessResponseAction) X(_AccessResponseSpecification) /* 95-99 */ \
    X(_ListOfAccessResponseSpecification) X(AccessResponseListOfData) X(AccessResponseSpecification) X(_AccessResponseBody) X(SystemTitle) /* 100-104 */ \
    X(CipheredService) X(_GeneralGloCiphering) X(_GeneralDedCiphering) X(TransactionId) X(OriginatorSystemTitle) /* 105-109 */ \
    X(RecipientSystemTitle) X(OtherInformation) X(KeyInfo) X(CipheredContent) X(_GeneralCiphering) /* 110-114 */ \
    X(Content) X(Signature) X(_GeneralSigning) X(_KeyId) X(_KekId) /* 115-119 */ \
    X(KeyId) X(_IdentifiedKey) X(KekId) X(KeyCipheredData) X(_WrappedKey) /* 120-124 */ \
    X(KeyParameters) X(_AgreedKey) X(IdentifiedKey) X(WrappedKey) X(AgreedKey) /* 125-129 */ \
    X(_KeyInfo) X(_BlockControl) X(BlockControl) X(BlockNumber) X(BlockNumberAck) /* 130-134 */ \
    X(BlockData) X(_GeneralBlockTransfer) X(_Access) X(ActionRequestNormal) X(ActionRequestForNextPBlock) /* 135-139 */ \
    X(ActionRequestWithList) X(ActionRequestWithFirstPBlock) X(ActionRequestWithListAndFirstPBlock) X(ActionRequestWithPBlock) X(_ActionRequest) /* 140-144 */ \
    X(InvokeIdAndPriority) X(_ActionRequestForNextPBlock) X(MethodInvocationParameters) X(_ActionRequestNormal) X(PBlock) /* 145-149 */ \
    X(_ActionRequestWithFirstPBlock) X(MethodDescriptorList) X(_ActionRequestWithList) X(_ActionRequestWithListAndWithFirstPBlock) X(_ActionRequestWithPBlock) /* 150-154 */ \
    X(ActionResponseNormal) X(ActionResponseWithPBlock) X(ActionResponseWithList) X(ActionResponseForNextPBlock) X(_ActionResponse) /* 155-159 */ \
    X(_ActionResponseForNextPBlock) X(ReturnParameters) X(_ActionResponseNormal) X(ListOfSingleActionResponse) X(_ActionResponseWithList) /* 160-164 */ \
    X(_ActionResponseWithPBlock) X(_ActionResult) X(_ApplicationReference) X(_Array) X(ClassId) /* 165-169 */ \
    X(InstanceId) X(AttributeId) X(_AttributeDescriptor) X(_AttributeDescriptorWithSelection) X(_Bcd) /* 170-174 */ \
    X(_BlockNumberAccess) X(_BitString) X(_Boolean) X(_ClassId) X(Service) /* 175-179 */ \
    X(ServiceError) X(_ConfirmedServiceError) X(NullData) X(Array) X(Structure) /* 180-184 */ \
    X(Boolean) X(BitString) X(DoubleLong) X(DoubleLongUnsigned) X(FloatingPoint) /* 185-189 */ \
    X(OctetString) X(VisibleString) X(UTF8String) X(Bcd) X(Integer) /* 190-194 */ \
    X(Long) X(Unsigned) X(LongUnsigned) X(CompactArray) X(Long64) /* 195-199 */ \
    X(Long64Unsigned) X(Enum) X(Float32) X(Float64) X(Date) /* 200-204 */ \
    X(Time) X(DontCare) X(_Data) X(ContentDescription) X(ArrayContent) /* 205-209 */ \
    X(_CompactArray) X(_TypeDescription) X(_StructureTypeDescription) X(NumberOfElements) X(TypeDescription) /* 210-214 */ \
    X(_ArrayTypeDescription) X(_DataAccessResult) X(LastBlock) X(RawData) X(_DataBlockResult) /* 215-219 */ \
    X(DataAccessResult) X(_DataBlockGResult) X(_DataBlock_G) X(_DataBlock_SA) X(_Date) /* 220-224 */ \
    X(_DateTime) X(_Definition) X(_DontCare) X(_Enum) X(AttributeValue) /* 225-229 */ \
    X(_EventNotificationRequest) X(StateError) X(_ExceptionResponse) X(_ExceptionServiceError) X(_ExceptionStateError) /* 230-234 */ \
    X(_Float32) X(_Float64) X(_FloatingPoint) X(DataAccessError) X(_GetDataResult) /* 235-239 */ \
    X(GetRequestNormal) X(GetRequestForNextDataBlock) X(GetRequestWithList) X(_GetRequest) X(_GetRequestForNextDatablock) /* 240-244 */ \
    X(_GetRequestNormal) X(AttributeDescriptorList) X(_GetRequestWithList) X(GetResponseNormal) X(GetResponseWithDataBlock) /* 245-249 */ \
    X(GetResponseWithList) X(_GetResponse) X(_GetResponseNormal) X(_GetResponseWithDataBlock) X(_GetResponseWithList) /* 250-254 */ \
    X(_HardwareResource) X(CurrentTime) X(ListOfVariableAccessSpecification) X(ListOfData) X(_InformationReportRequest) /* 255-259 */ \
    X(_Initiate) X(DedicatedKey) X(ResponseAllowed) X(ProposedQualityOfService) X(ProposedDlmsVersionNumber) /* 260-264 */ \
    X(ProposedConformance) X(ProposedMaxPduSize) X(_InitiateRequest) X(NegotiatedQualityOfService) X(NegotiatedDlmsVersionNumber) /* 265-269 */ \
    X(NegotiatedConformance) X(NegotiatedMaxPduSize) X(VaaName) X(_InitiateResponse) X(_Integer16) /* 270-274 */ \
    X(_Integer32) X(_Integer64) X(_Integer8) X(_InvokeIdAndPriority) X(_ListOfAttributeDescriptorWithSelection) /* 275-279 */ \
    X(_ListOfData) X(_ListOfDataAccessResult) X(_ListOfGetDataResult) X(_ListOfMethodDescriptor) X(_ListOfSingleActionResponse) /* 280-284 */ \
    X(_ListOfVariableAccessSpecifications) X(_LoadDataSet) X(MethodId) X(_MethodDescriptor) X(_NullData) /* 285-289 */ \
    X(_ObjectAttributeId) X(_ObjectInstanceId) X(_ObjectMethodId) X(_ObjectName) X(_OctetString) /* 290-294 */ \
    X(_OtherError) X(VariableName) X(Selector) X(Parameter) X(_ParametrisedAccess) /* 295-299 */ \
    X(_ReadDataBlockAccess) X(_ReadRequest) X(_ReadResponse) X(AccessSelector) X(AccessParameters) /* 300-304 */ \
    X(_SelectiveAccessDescriptor) X(_Service) X(ApplicationReference) X(HardwareResource) X(VdeStateError) /* 305-309 */ \
    X(Definition) X(Access) X(Initiate) X(LoadDataSet) X(Task) /* 310-314 */ \
    X(OtherError) X(_ServiceError) X(SetRequestNormal) X(SetRequestWithFirstDataBlock) X(SetRequestWithDataBlock) /* 315-319 */ \
    X(SetRequestWithList) X(SetRequestWithListAndWithFirstDatablock) X(_SetRequest) X(Value) X(_SetRequestNormal) /* 320-324 */ \
    X(ValueList) X(_SetRequestWithList) X(DataBlock) X(_SetRequestWithDataBlock) X(_SetRequestWithFirstDataBlock) /* 325-329 */ \
    X(_SetRequestWithListAndWithFirstDatablock) X(SetResponseNormal) X(SetResponseForDataBlock) X(SetResponseForLastDataBlock) X(SetResponseForLastDataBlockWithList) /* 330-334 */ \
    X(SetResponseWithList) X(_SetResponse) X(_SetResponseForDataBlock) X(_SetResponseForLastDataBlock) X(_SetResponseForLastDataBlockWithList) /* 335-339 */ \
    X(_SetResponseNormal) X(_SetResponseWithList) X(_SingleActionResponse) X(DataBlockResult) X(_SingleReadResponse) /* 340-344 */ \
    X(Success) X(_SingleWriteResponse) X(_Structure) X(_Task) X(_Time) /* 345-349 */ \
    X(_UnconfirmedWriteRequest) X(_Unsigned16) X(_Unsigned32) X(_Unsigned64) X(_Unsigned8) /* 350-354 */ \
    X(_UTF8String) X(ParameterisedAccess) X(BlockNumberAccess) X(ReadDataBlockAccess) X(WriteDataBlockAccess) /* 355-359 */ \
    X(_VariableAccessSpecification) X(_VdeStateError) X(_VisibleString) X(_WriteDataBlockAccess) X(_WriteRequest) /* 360-364 */ \
    X(_WriteResponse) X(Reason) X(UserInformation) X(_ReleaseRequest) X(_ReleaseResponse) /* 365-369 */ \
    X(_ReleaseRequestReason) X(_ReleaseResponseReason) X(ProtocolVersion) X(ApplicationContextName) X(CalledAPTitle) /* 370-374 */ \
    X(CalledAEQualifier) X(CalledAPInvocationId) X(CalledAEInvocationId) X(CallingAPTitle) X(CallingAEQualifier) /* 375-379 */ \
    X(CallingAPInvocationId) X(CallingAEInvocationId) X(SenderACSERequirements) X(MechanismName) X(CallingAuthenticationValue) /* 380-384 */ \
    X(ImplementationInformation) X(_AssociationRequest) X(_BERCOSEMpdu) X(_ACSERequirement) X(_ProtocolVersion) /* 385-389 */ \
    X(_APTitle) X(_AEQualifier) X(_InvocationId) X(_AuthenticationValue) X(_ImplementationData) /* 390-394 */ \
    X(_ApplicationContextName) X(_MechanismName) X(AssociationResult) X(ResultSourceDiagnostic) X(RespondingAPTitle) /* 395-399 */ \
    X(RespondingAEQualifier) X(RespondingAPInvocationId) X(RespondingAEInvocationId) X(ResponderACSERequirement) X(RespondingAuthenticationValue) /* 400-404 */ \
    X(_AssociationResponse) X(_AssociationResult) X(ACSEServiceUser) X(ACSEServiceProvider) X(_ResultSourceDiagnostic) /* 405-409 */ \
    X(_ACSEServiceUser) X(_ACSEServiceProvider) X(ConformanceBit) X(_Conformance) X(Ignore) /* 410-414 */ \
    X(Name) X(Qty) X(_zDummy) X(SequenceOf) X(Last) /* 415-419 */
// clang-format on
