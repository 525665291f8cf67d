/* SPDX-License-Identifier: GPL-2.0-or-later
 *
 * The DLMS/COSEM dissector's parts: the APDU (through libtessera), deciphering (through
 * libferrule), the IEC 62056-47 wrapper and HDLC frames. Each part registers its own fields.
 */
#ifndef DLMS_H
#define DLMS_H

#include <stdbool.h>
#include <stdint.h>

#include <epan/expert.h>
#include <epan/packet.h>
#include <epan/prefs.h>

extern int proto_dlms;

/* Which way an APDU went, as far as its carrier tells. */
typedef enum dlms_direction { DLMS_DIRECTION_UNKNOWN, DLMS_TO_SERVER, DLMS_FROM_SERVER } dlms_direction;

/* What a conversation taught: the system titles of both sides and a dedicated key. */
typedef struct dlms_conversation {
    bool has_client_title, has_server_title, has_dedicated_key;
    uint8_t client_title[8], server_title[8];
    char dedicated_key[33]; /* hexadecimal text, as libferrule takes keys */
    /* HDLC: the client's address byte, once a frame showed which side is the client */
    bool has_client_address;
    uint8_t client_address;
} dlms_conversation;

dlms_conversation *dlms_conversation_get(packet_info *pinfo);

/* Dissects one APDU (the whole tvb) beneath `tree` and returns the text for the Info column.
 * `depth` counts the ciphered APDUs around it (0 for one that came over the link). */
const char *dlms_dissect_apdu(tvbuff_t *tvb, packet_info *pinfo, proto_tree *tree, dlms_direction direction,
                              int depth);

/* Deciphering of one ciphered frame (SC, IC, body, tag) found in an APDU's XML element `item`;
 * the plaintext is dissected beneath it. `title` is the system title the APDU carries, or NULL.
 * Returns the Info text of the plaintext APDU, or NULL when it was not deciphered. */
const char *dlms_decipher(tvbuff_t *tvb, packet_info *pinfo, proto_item *item, const uint8_t *frame,
                          int length, const uint8_t *title, bool dedicated, dlms_direction direction,
                          int depth);

/* Registers a part's fields, subtrees and expert items with the protocol. */
void dlms_register_fields(hf_register_info *hf, int hf_count, int *const *ett, int ett_count,
                          ei_register_info *ei, int ei_count);

void dlms_register_apdu(void);
void dlms_register_cipher(module_t *module);
void dlms_register_wrapper(module_t *module);
void dlms_register_hdlc(void);
void dlms_handoff_wrapper(void); /* also when the preferences change */

#endif
