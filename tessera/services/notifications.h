// SPDX-License-Identifier: MIT
// The two APDUs a server sends without a request: the Data-Notification and the
// Event-Notification-Request.
#pragma once

#include "tessera/frame/element.h"

namespace tessera {

extern const TSequenceClass T_NotificationBody; // the value, under DataValue
// Long invoke id, date-time, notification body.
extern const TSequenceClass T_DataNotification;
// Optional time, attribute descriptor, the attribute's value under AttributeValue.
extern const TSequenceClass T_EventNotificationRequest;

} // namespace tessera
