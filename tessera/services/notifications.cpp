// The date-time of the data notification and the time of the event notification are a length and any
// number of bytes, not the fixed-size date-time and time of a Data value: each field binds its name to
// a variable-length octet string. An absent date-time is the empty string.
#include "tessera/services/notifications.h"

#include "tessera/data/data.h"
#include "tessera/services/access.h"
#include "tessera/services/descriptors.h"

namespace tessera {

constexpr TSequenceClass T_NotificationBody{
    "T_NotificationBody", xmlNotificationBody, {{&T_Data, xmlDataValue}}};

constexpr TSequenceClass T_DataNotification{
    "T_DataNotification",
    xmlDataNotification,
    {{&T_LongInvokeIdAndPriority}, {&T_OctetString, xmlDateTime}, {&T_NotificationBody}}};

constexpr TSequenceClass T_EventNotificationRequest{
    "T_EventNotificationRequest",
    xmlEventNotificationRequest,
    {{&T_OctetString, xmlTime, Optional}, {&T_AttributeDescriptor}, {&T_Data, xmlAttributeValue}}};

} // namespace tessera
