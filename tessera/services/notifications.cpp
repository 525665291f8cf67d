// SPDX-License-Identifier: MIT
// The time of the event notification, like the date-time of the data notification, is a length and
// any number of bytes, not the 4-byte time of a Data value: the field binds the name Time to a
// variable-length octet string.
#include "tessera/services/notifications.h"

#include "tessera/data/data.h"
#include "tessera/services/access.h"
#include "tessera/services/descriptors.h"

namespace tessera {

constexpr TSequenceClass T_NotificationBody{
    "T_NotificationBody", xmlNotificationBody, {{&T_Data, xmlDataValue}}};

constexpr TSequenceClass T_DataNotification =
    WithLongInvokeIdAndDateTime("T_DataNotification", xmlDataNotification, T_NotificationBody);

constexpr TSequenceClass T_EventNotificationRequest{
    "T_EventNotificationRequest",
    xmlEventNotificationRequest,
    {{&T_OctetString, xmlTime, Optional}, {&T_AttributeDescriptor}, {&T_Data, xmlAttributeValue}}};

} // namespace tessera
