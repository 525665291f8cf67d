// SPDX-License-Identifier: MIT
// The link management procedures: connect (SNRM / UA with the server's link parameters), disconnect
// (DISC) and poll (RR). Each sends one frame through TransmitFrame and waits for one answer.
#pragma once

#include "sextant/context.h"

namespace sextant {

// Sends an SNRM without information and reads the UA. Throws "No response to SNRM", the frame
// codec's texts, "Unexpected response to SNRM frame", "Illegal UA data" or "Illegal maximum
// information length"; on failure the context is unchanged. On success sets MaxInfoTransmit, resets
// V(S) and V(R) and marks the context connected.
void Connect(HDLCContext &context);

// Sends a DISC, ignores the answer and every failure of sending or receiving, marks the context
// disconnected.
void Disconnect(HDLCContext &context);

// Sends an RR with N(R) = V(R) and ignores the answer.
void Poll(HDLCContext &context);

} // namespace sextant
