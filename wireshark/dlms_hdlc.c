/* SPDX-License-Identifier: GPL-2.0-or-later
 *
 * HDLC frames of frame format type 3 as serial captures hold them (dissector "dlms.hdlc": link
 * type USER0 by a user_dlts entry, or named in an upper-PDU record): flags, format with the
 * segmentation bit and the frame length, destination and source address, control field, HCS, the
 * information field and FCS. Segmented I frames are reassembled; the LLC header (E6 E6 00 towards
 * the server, E6 E7 00 from it) is shown and the APDU behind it dissected.
 */
#include "dlms.h"

#include <epan/crc16-tvb.h>
#include <epan/expert.h>
#include <epan/proto_data.h>
#include <epan/reassemble.h>

#define HDLC_FLAG 0x7E
/* Sizes the buffer in read_address, and is the limit above which dissect_frame rejects an address. */
#define MAX_ADDRESS 4

enum frame_kind {
    KIND_UNKNOWN,
    KIND_I,
    KIND_RNR,
    KIND_RR,
    KIND_DISC,
    KIND_DM,
    KIND_FRMR,
    KIND_SNRM,
    KIND_UA,
    KIND_UI
};
/* The lookup ends at the NULL string and not at the value 0, so KIND_UNKNOWN, which is 0 too, can
   have an entry. */
static const value_string kind_names[] = {{KIND_UNKNOWN, "unknown"},
                                          {KIND_I, "I"},
                                          {KIND_RNR, "RNR"},
                                          {KIND_RR, "RR"},
                                          {KIND_DISC, "DISC"},
                                          {KIND_DM, "DM"},
                                          {KIND_FRMR, "FRMR"},
                                          {KIND_SNRM, "SNRM"},
                                          {KIND_UA, "UA"},
                                          {KIND_UI, "UI"},
                                          {0, NULL}};
/* Keyed by the identifier byte that add_parameters reads; an identifier not listed is shown as
   "Parameter". */
static const value_string parameter_names[] = {{5, "Maximum information field length, transmit"},
                                               {6, "Maximum information field length, receive"},
                                               {7, "Window size, transmit"},
                                               {8, "Window size, receive"},
                                               {0, NULL}};
static const value_string llc_names[] = {{0xE6, "to the server"}, {0xE7, "from the server"}, {0, NULL}};

/* The handles stay -1 until dlms_register_hdlc has registered them. */
static int hf_flag = -1, hf_format = -1, hf_format_type = -1, hf_segmented = -1, hf_frame_length = -1;
static int hf_destination = -1, hf_source = -1, hf_upper = -1, hf_lower = -1;
static int hf_server_upper = -1, hf_server_lower = -1, hf_client = -1;
static int hf_control = -1, hf_kind = -1, hf_ns = -1, hf_nr = -1, hf_pf = -1;
static int hf_hcs = -1, hf_hcs_status = -1, hf_fcs = -1, hf_fcs_status = -1, hf_information = -1;
static int hf_parameter = -1, hf_llc_dsap = -1, hf_llc_ssap = -1, hf_llc_quality = -1;
static int hf_fragments = -1, hf_fragment = -1, hf_fragment_overlap = -1, hf_fragment_overlap_conflicts = -1;
static int hf_fragment_multiple_tails = -1, hf_fragment_too_long = -1, hf_fragment_error = -1;
static int hf_fragment_count = -1, hf_reassembled_in = -1, hf_reassembled_length = -1;
static int ett_frame = -1, ett_format = -1, ett_address = -1, ett_control = -1, ett_parameters = -1,
           ett_llc = -1;
static int ett_fragment = -1, ett_fragments = -1;
static expert_field ei_bad_hcs = EI_INIT, ei_bad_fcs = EI_INIT, ei_malformed = EI_INIT, ei_no_llc = EI_INIT;

/* Holds the segments of unfinished reassemblies and the finished ones. dissect_segment is its one
   user; dlms_register_hdlc registers it. */
static reassembly_table segments;
/* Filled by position, so the order has to follow the members of fragment_items. The NULL stands
   where a field for the reassembled data could be named. */
static const fragment_items segment_items = {&ett_fragment,
                                             &ett_fragments,
                                             &hf_fragments,
                                             &hf_fragment,
                                             &hf_fragment_overlap,
                                             &hf_fragment_overlap_conflicts,
                                             &hf_fragment_multiple_tails,
                                             &hf_fragment_too_long,
                                             &hf_fragment_error,
                                             &hf_fragment_count,
                                             &hf_reassembled_in,
                                             &hf_reassembled_length,
                                             NULL,
                                             "Segments"};

/* size is the count of bytes the address took in the frame, which can exceed MAX_ADDRESS when no
   end bit came in time. upper and lower hold the value without the end bits, at most 14 bits each;
   lower is 0 for an address of one byte. */
typedef struct hdlc_address {
    int size;
    uint32_t upper, lower;
} hdlc_address;

/* The control byte's kind; N(S), N(R) where the kind has them. */
static enum frame_kind kind_of(uint8_t control) {
    if ((control & 0x01) == 0) return KIND_I;
    if ((control & 0x0F) == 0x01) return KIND_RR;
    if ((control & 0x0F) == 0x05) return KIND_RNR;
    /* Poll/final is masked out first, so that 0x93 and 0x83 are both SNRM, and 0x73 and 0x63 both
       UA. */
    switch (control & ~0x10) {
    case 0x83:
        return KIND_SNRM;
    case 0x43:
        return KIND_DISC;
    case 0x63:
        return KIND_UA;
    case 0x0F:
        return KIND_DM;
    case 0x87:
        return KIND_FRMR;
    case 0x03:
        return KIND_UI;
    default:
        return KIND_UNKNOWN;
    }
}

/* An address runs to the first byte with bit 0 set; 1, 2 or 4 bytes hold upper and lower. */
static int read_address(tvbuff_t *tvb, int offset, int limit, hdlc_address *a) {
    int size = 0;
    uint8_t bytes[MAX_ADDRESS] = {0};
    /* The limit keeps the loop within the frame when no byte has bit 0 set. Bytes beyond the
       fourth are counted but not stored, so the caller can see from size that the address is too
       long. */
    while (offset + size < limit) {
        const uint8_t b = tvb_get_guint8(tvb, offset + size);
        if (size < MAX_ADDRESS) bytes[size] = b;
        size++;
        if (b & 1) break;
    }
    a->size = size;
    a->upper = a->lower = 0;
    /* Bit 0 marks the end and is no part of the value, so each byte gives 7 bits: 0x21 is address
       16. */
    if (size == 1 || size == 2) a->upper = bytes[0] >> 1u;
    if (size == 2) a->lower = bytes[1] >> 1u;
    if (size == 4) {
        /* The first byte of each pair is the high one. For 02 04 00 23, upper is 1 << 7 | 2 = 130
           and lower is 0 << 7 | 17 = 17. */
        a->upper = (uint32_t)(bytes[0] >> 1u) << 7 | bytes[1] >> 1u;
        a->lower = (uint32_t)(bytes[2] >> 1u) << 7 | bytes[3] >> 1u;
    }
    return size;
}

static void add_address(proto_tree *tree, tvbuff_t *tvb, int offset, int hf, const hdlc_address *a) {
    proto_item *item = proto_tree_add_item(tree, hf, tvb, offset, a->size, ENC_NA);
    proto_tree *sub = proto_item_add_subtree(item, ett_address);
    /* The text is built in steps: the bracket opened here is closed at the end, with the lower
       part in between when the address has more than one byte. */
    proto_item_append_text(item, " (upper %u", a->upper);
    proto_tree_add_uint(sub, hf_upper, tvb, offset, a->size, a->upper);
    if (a->size > 1) {
        proto_tree_add_uint(sub, hf_lower, tvb, offset, a->size, a->lower);
        proto_item_append_text(item, ", lower %u", a->lower);
    }
    proto_item_append_text(item, ")");
}

/* Which way the frame went: by its kind (SNRM and DISC go to the server, UA, DM and FRMR come from
 * it); else by the client address an earlier frame showed; else by an LLC header in front of the
 * information (a segment after the first has none, but may begin with the same bytes). */
static dlms_direction direction_of(packet_info *pinfo, tvbuff_t *info, enum frame_kind kind,
                                   const hdlc_address *d, const hdlc_address *s) {
    dlms_direction direction = DLMS_DIRECTION_UNKNOWN;
    /* The conversation is shared by both directions, so a client address learnt from a request
       also settles the direction of the answer. */
    dlms_conversation *c = dlms_conversation_get(pinfo);
    if (kind == KIND_SNRM || kind == KIND_DISC)
        direction = DLMS_TO_SERVER;
    else if (kind == KIND_UA || kind == KIND_DM || kind == KIND_FRMR)
        direction = DLMS_FROM_SERVER;
    else if (c->has_client_address && s->size == 1 && s->upper == c->client_address)
        direction = DLMS_TO_SERVER;
    else if (c->has_client_address && d->size == 1 && d->upper == c->client_address)
        direction = DLMS_FROM_SERVER;
    else if (info && tvb_captured_length(info) >= 3 && tvb_get_guint8(info, 0) == 0xE6 &&
             tvb_get_guint8(info, 2) == 0x00)
        direction = tvb_get_guint8(info, 1) == 0xE6   ? DLMS_TO_SERVER
                    : tvb_get_guint8(info, 1) == 0xE7 ? DLMS_FROM_SERVER
                                                      : DLMS_DIRECTION_UNKNOWN;
    /* With the direction known, the client is the source of a frame to the server and the
       destination of one from it. Its address is learnt only when it takes one byte, which leaves
       at most 127 and fits the cast, and only on the first pass, so that clicking on packets later
       does not change it. */
    const hdlc_address *client = direction == DLMS_TO_SERVER ? s : d;
    if (direction != DLMS_DIRECTION_UNKNOWN && client->size == 1 && !PINFO_FD_VISITED(pinfo)) {
        c->has_client_address = true;
        c->client_address = (uint8_t)client->upper;
    }
    return direction;
}

static void add_parameters(proto_tree *tree, tvbuff_t *info) {
    const int length = (int)tvb_captured_length(info);
    /* Anything that does not begin with 0x81 is left without a subtree. The two bytes after it are
       skipped unread, and the entries start at offset 3. */
    if (length < 3 || tvb_get_guint8(info, 0) != 0x81) return;
    proto_tree *sub = proto_tree_add_subtree(tree, info, 0, length, ett_parameters, NULL, "Link parameters");
    for (int offset = 3; offset + 2 <= length;) {
        const uint8_t id = tvb_get_guint8(info, offset), size = tvb_get_guint8(info, offset + 1);
        /* An entry that claims more bytes than are left ends the list, so the value is never read
           past the information field. */
        if (offset + 2 + size > length) break;
        /* Each entry is an identifier, a size and a value with the high byte first: 05 02 02 00
           gives 512 and moves the offset on by 4. Of a longer value only the first four bytes are
           taken, as more would not fit in value, but the offset still passes all of them. */
        uint32_t value = 0;
        for (int i = 0; i < size && i < 4; i++)
            value = value << 8 | tvb_get_guint8(info, offset + 2 + i);
        proto_tree_add_uint_format(sub, hf_parameter, info, offset, 2 + size, value, "%s: %u",
                                   val_to_str_const(id, parameter_names, "Parameter"), value);
        offset += 2 + size;
    }
}

/* The APDU of a whole information field: behind its LLC header when it has one. */
static const char *dissect_information(tvbuff_t *info, packet_info *pinfo, proto_tree *tree,
                                       dlms_direction direction) {
    int offset = 0;
    /* Only the first byte decides that there is a header; the other two are shown as they are.
       Without a header the APDU is taken to start at byte 0, and a note says so. */
    if (tvb_captured_length(info) >= 3 && tvb_get_guint8(info, 0) == 0xE6) {
        proto_tree *llc = proto_tree_add_subtree(tree, info, 0, 3, ett_llc, NULL, "LLC header");
        proto_tree_add_item(llc, hf_llc_dsap, info, 0, 1, ENC_NA);
        proto_tree_add_item(llc, hf_llc_ssap, info, 1, 1, ENC_NA);
        proto_tree_add_item(llc, hf_llc_quality, info, 2, 1, ENC_NA);
        offset = 3;
    } else {
        proto_tree_add_expert(tree, pinfo, &ei_no_llc, info, 0, 0);
    }
    /* Depth 0 marks the outermost APDU; dlms_decipher counts up from there for those it uncovers. */
    return dlms_dissect_apdu(tvb_new_subset_remaining(info, offset), pinfo, tree, direction, 0);
}

/* The information field of an I or UI frame, joined with the segments before it. */
static const char *dissect_segment(tvbuff_t *tvb, int offset, int length, bool segmented, packet_info *pinfo,
                                   proto_tree *tree, dlms_direction direction, const hdlc_address *d,
                                   int index) {
    tvbuff_t *info = tvb_new_subset_length(tvb, offset, length);
    /* Keeps the two directions, and different destinations, in separate reassemblies. The
       direction sits above bit 23, and upper has at most 14 bits, so the two cannot overlap. */
    const uint32_t id = (uint32_t)direction << 24 | (d->upper & 0xFFFFFFu);
    /* Whether the frame belongs to a reassembly is decided on the first pass and remembered. */
    uintptr_t part = (uintptr_t)p_get_proto_data(wmem_file_scope(), pinfo, proto_dlms, index);
    /* The last segment has the segmentation bit clear and looks like an unsegmented frame. Only
       the open reassembly that fragment_get finds tells them apart, and once it is complete that
       evidence is gone, hence the stored answer. 2 means part of a reassembly and 1 means alone;
       neither is 0, which is what a missing entry reads as. The index keeps several frames in one
       packet apart. */
    if (!PINFO_FD_VISITED(pinfo)) {
        part = segmented || fragment_get(&segments, pinfo, id, NULL) ? 2 : 1;
        p_add_proto_data(wmem_file_scope(), pinfo, proto_dlms, index, (void *)part);
    }
    if (part != 2) return dissect_information(info, pinfo, tree, direction);
    /* Set only around the reassembly and put back before the APDU is dissected, since the joined
       data is no longer a fragment. */
    const bool saved = pinfo->fragmented;
    pinfo->fragmented = TRUE;
    /* Segments are joined in the order they arrive, without looking at N(S). The inverted sense of
       the last argument is not needed: segmented means that more will follow, and false completes
       the reassembly. */
    fragment_head *head =
        fragment_add_seq_next(&segments, info, 0, pinfo, id, NULL, (guint32)length, segmented);
    tvbuff_t *whole =
        process_reassembled_data(tvb, offset, pinfo, "Reassembled APDU", head, &segment_items, NULL, tree);
    pinfo->fragmented = saved;
    /* There is no whole APDU to show in this packet, so the summary gets this word in place of the
       APDU's. */
    if (!whole) return "segment";
    return dissect_information(whole, pinfo, tree, direction);
}

/* One frame at the start of tvb; returns the bytes it took. */
static int dissect_frame(tvbuff_t *tvb, packet_info *pinfo, proto_tree *tree, int index) {
    const int available = (int)tvb_captured_length(tvb);
    /* Runs to the end of the buffer until the frame length is known and the item is cut to it. */
    proto_item *item = proto_tree_add_item(tree, proto_dlms, tvb, 0, -1, ENC_NA);
    proto_item_append_text(item, ", HDLC frame");
    proto_tree *frame = proto_item_add_subtree(item, ett_frame);
    proto_item *flag = proto_tree_add_item(frame, hf_flag, tvb, 0, 1, ENC_NA);
    /* Both cases give up the rest of the buffer, because without an opening flag and the two
       format bytes there is no length to find the next frame by. */
    if (tvb_get_guint8(tvb, 0) != HDLC_FLAG || available < 3) {
        expert_add_info_format(pinfo, flag, &ei_malformed,
                               available < 3 ? "Frame too short" : "No opening flag");
        col_append_sep_str(pinfo->cinfo, COL_INFO, ", ", "malformed frame");
        return available;
    }
    static int *const format_bits[] = {&hf_format_type, &hf_segmented, &hf_frame_length, NULL};
    proto_item *format_item =
        proto_tree_add_bitmask(frame, tvb, 1, hf_format, ett_format, format_bits, ENC_BIG_ENDIAN);
    const uint16_t format = tvb_get_ntohs(tvb, 1);
    const bool segmented = format & 0x0800;
    /* The length field counts the bytes between the flags, so 2 is added for the flags. A0 07 is a
       frame of 9 bytes: flag, format (2), two addresses of one byte, control, HCS (2), flag. */
    int size = (format & 0x07FF) + 2;
    if ((format >> 12) != 0xA)
        expert_add_info_format(pinfo, format_item, &ei_malformed, "Not frame format type 3");
    if (size > available) {
        expert_add_info_format(pinfo, format_item, &ei_malformed,
                               "Frame length %d beyond the %d bytes captured", size - 2, available - 2);
        /* From here on size never exceeds the captured bytes, and all later offsets are derived
           from it. */
        size = available;
    }
    proto_item_set_len(item, size);
    hdlc_address d, s;
    int offset = 3;
    /* size - 1 is the position of the closing flag, which the addresses must not run into. */
    offset += read_address(tvb, offset, size - 1, &d);
    offset += read_address(tvb, offset, size - 1, &s);
    /* Control and HCS need 3 bytes before the closing flag. In the 9 byte example offset is 5
       here, and 5 + 3 just reaches the flag at 8. Returning size still lets the caller go on with
       the next frame. */
    if (offset + 3 > size - 1 || d.size > MAX_ADDRESS || s.size > MAX_ADDRESS) {
        expert_add_info_format(pinfo, format_item, &ei_malformed, "Frame too short for its header");
        col_append_sep_str(pinfo->cinfo, COL_INFO, ", ", "malformed frame");
        return size;
    }
    add_address(frame, tvb, 3, hf_destination, &d);
    add_address(frame, tvb, 3 + d.size, hf_source, &s);

    const uint8_t control = tvb_get_guint8(tvb, offset);
    const enum frame_kind kind = kind_of(control);
    proto_item *control_item = proto_tree_add_item(frame, hf_control, tvb, offset, 1, ENC_NA);
    proto_tree *control_tree = proto_item_add_subtree(control_item, ett_control);
    proto_item_append_text(control_item, " (%s)", val_to_str_const(kind, kind_names, "unknown"));
    proto_tree_add_uint(control_tree, hf_kind, tvb, offset, 1, kind);
    if (kind == KIND_UNKNOWN)
        expert_add_info_format(pinfo, control_item, &ei_malformed, "Control byte of no known kind");
    /* N(S) and N(R) are registered without a mask, so they are shifted here: 0x32 gives N(S) 1 and
       N(R) 1. */
    if (kind == KIND_I) proto_tree_add_uint(control_tree, hf_ns, tvb, offset, 1, (control >> 1) & 7);
    if (kind == KIND_I || kind == KIND_RR || kind == KIND_RNR)
        proto_tree_add_uint(control_tree, hf_nr, tvb, offset, 1, control >> 5);
    /* Passed unshifted, unlike the sequence numbers, because hf_pf is registered with the mask
       0x10. */
    proto_tree_add_boolean(control_tree, hf_pf, tvb, offset, 1, control & 0x10);
    offset++;
    /* The HCS covers everything after the opening flag up to itself. With the HCS at offset 6 that
       is the 5 bytes from 1 to 5. */
    proto_tree_add_checksum(frame, tvb, (guint)offset, hf_hcs, hf_hcs_status, &ei_bad_hcs, pinfo,
                            crc16_ccitt_tvb_offset(tvb, 1, (guint)offset - 1), ENC_LITTLE_ENDIAN,
                            PROTO_CHECKSUM_VERIFY);
    offset += 2;

    /* Negative when there is no information field: after the HCS of the 9 byte frame, offset is 8
       and 9 - 8 - 3 = -2. Then only the closing flag is left and the HCS serves as the one check
       sequence. */
    const int info_length = size - offset - 3; /* FCS and closing flag follow the information */
    tvbuff_t *info = NULL;
    if (info_length > 0) {
        info = tvb_new_subset_length(tvb, offset, info_length);
        proto_tree_add_item(frame, hf_information, tvb, offset, info_length, ENC_NA);
        /* The FCS lies at size - 3, so the size - 4 bytes from offset 1 on are covered, the HCS
           among them. */
        proto_tree_add_checksum(frame, tvb, (guint)(offset + info_length), hf_fcs, hf_fcs_status, &ei_bad_fcs,
                                pinfo, crc16_ccitt_tvb_offset(tvb, 1, (guint)(size - 4)), ENC_LITTLE_ENDIAN,
                                PROTO_CHECKSUM_VERIFY);
    } else if (size - offset != 1) {
        expert_add_info_format(pinfo, item, &ei_malformed, "No room for an FCS after the information field");
    }
    proto_item *closing = proto_tree_add_item(frame, hf_flag, tvb, size - 1, 1, ENC_NA);
    if (tvb_get_guint8(tvb, size - 1) != HDLC_FLAG)
        expert_add_info_format(pinfo, closing, &ei_malformed, "No closing flag");

    /* Has to come before dissect_segment, which uses the direction for the reassembly and for the
       APDU. */
    const dlms_direction direction = direction_of(pinfo, info, kind, &d, &s);
    if (direction != DLMS_DIRECTION_UNKNOWN) {
        const hdlc_address *server = direction == DLMS_TO_SERVER ? &d : &s,
                           *client = direction == DLMS_TO_SERVER ? &s : &d;
        /* Derived from the addresses already shown, so these are marked as generated and cover no
           bytes. They allow filtering by server or client whichever way the frame went. */
        proto_item_set_generated(proto_tree_add_uint(frame, hf_server_upper, tvb, 3, 0, server->upper));
        if (server->size > 1)
            proto_item_set_generated(proto_tree_add_uint(frame, hf_server_lower, tvb, 3, 0, server->lower));
        proto_item_set_generated(proto_tree_add_uint(frame, hf_client, tvb, 3, 0, client->upper));
        const char *server_text =
            server->size > 1 ? wmem_strdup_printf(pinfo->pool, "server %u/%u", server->upper, server->lower)
                             : wmem_strdup_printf(pinfo->pool, "server %u", server->upper);
        const char *client_text = wmem_strdup_printf(pinfo->pool, "client %u", client->upper);
        /* Replaces the column text, so with several frames in a packet the last one with a known
           direction names the ends. The Info column collects all of them. */
        col_add_str(pinfo->cinfo, COL_DEF_SRC, direction == DLMS_TO_SERVER ? client_text : server_text);
        col_add_str(pinfo->cinfo, COL_DEF_DST, direction == DLMS_TO_SERVER ? server_text : client_text);
    }
    wmem_strbuf_t *summary = wmem_strbuf_new(pinfo->pool, val_to_str_const(kind, kind_names, "unknown"));
    if (kind == KIND_I) wmem_strbuf_append_printf(summary, " N(S)=%u", (control >> 1) & 7);
    if (kind == KIND_I || kind == KIND_RR || kind == KIND_RNR)
        wmem_strbuf_append_printf(summary, " N(R)=%u", control >> 5);
    /* The dissection of the information happens inside this argument: the call adds the APDU to
       the tree and also returns its text for the summary. */
    if (info && (kind == KIND_I || kind == KIND_UI))
        wmem_strbuf_append_printf(
            summary, " %s",
            dissect_segment(tvb, offset, info_length, segmented, pinfo, frame, direction, &d, index));
    else if (info && (kind == KIND_SNRM || kind == KIND_UA))
        add_parameters(frame, info);
    col_append_sep_str(pinfo->cinfo, COL_INFO, ", ", wmem_strbuf_get_str(summary));
    return size;
}

static int dissect_hdlc(tvbuff_t *tvb, packet_info *pinfo, proto_tree *tree, void *data) {
    (void)data;
    col_set_str(pinfo->cinfo, COL_PROTOCOL, "DLMS/HDLC");
    col_clear(pinfo->cinfo, COL_INFO);
    const int total = (int)tvb_captured_length(tvb);
    int offset = 0;
    /* dissect_frame takes at least one byte whenever one is left, so the loop comes to an end even
       on malformed data. index numbers the frames and is the key under which dissect_segment
       remembers its decision, so it must come out the same on every pass. */
    for (int index = 0; offset < total; index++) {
        /* a flag that closes one frame may open the next; extra flags between frames fill the line */
        while (offset + 1 < total && tvb_get_guint8(tvb, offset) == HDLC_FLAG &&
               tvb_get_guint8(tvb, offset + 1) == HDLC_FLAG)
            offset++;
        offset += dissect_frame(tvb_new_subset_remaining(tvb, offset), pinfo, tree, index);
    }
    return total;
}

void dlms_register_hdlc(void) {
    /* The parts of the format field have masks, because proto_tree_add_bitmask cuts them out of
       the 16 bit value; with A0 07 the type is 0xA and the length 7. */
    static hf_register_info hf[] = {
        {&hf_flag, {"Flag", "dlms.hdlc.flag", FT_UINT8, BASE_HEX, NULL, 0x0, NULL, HFILL}},
        {&hf_format, {"Format", "dlms.hdlc.format", FT_UINT16, BASE_HEX, NULL, 0x0, NULL, HFILL}},
        {&hf_format_type,
         {"Format type", "dlms.hdlc.format.type", FT_UINT16, BASE_HEX, NULL, 0xF000, NULL, HFILL}},
        {&hf_segmented,
         {"Segmented", "dlms.hdlc.format.segmented", FT_BOOLEAN, 16, NULL, 0x0800,
          "More segments of the information follow", HFILL}},
        {&hf_frame_length,
         {"Frame length", "dlms.hdlc.format.length", FT_UINT16, BASE_DEC, NULL, 0x07FF,
          "Bytes between the flags", HFILL}},
        {&hf_destination,
         {"Destination address", "dlms.hdlc.destination", FT_BYTES, BASE_NONE, NULL, 0x0, NULL, HFILL}},
        {&hf_source, {"Source address", "dlms.hdlc.source", FT_BYTES, BASE_NONE, NULL, 0x0, NULL, HFILL}},
        {&hf_upper, {"Upper address", "dlms.hdlc.upper", FT_UINT32, BASE_DEC, NULL, 0x0, NULL, HFILL}},
        {&hf_lower, {"Lower address", "dlms.hdlc.lower", FT_UINT32, BASE_DEC, NULL, 0x0, NULL, HFILL}},
        {&hf_server_upper,
         {"Server upper address", "dlms.hdlc.server_upper", FT_UINT32, BASE_DEC, NULL, 0x0,
          "The logical device", HFILL}},
        {&hf_server_lower,
         {"Server lower address", "dlms.hdlc.server_lower", FT_UINT32, BASE_DEC, NULL, 0x0,
          "The physical device", HFILL}},
        {&hf_client, {"Client address", "dlms.hdlc.client", FT_UINT32, BASE_DEC, NULL, 0x0, NULL, HFILL}},
        {&hf_control, {"Control", "dlms.hdlc.control", FT_UINT8, BASE_HEX, NULL, 0x0, NULL, HFILL}},
        {&hf_kind, {"Frame kind", "dlms.hdlc.kind", FT_UINT8, BASE_DEC, VALS(kind_names), 0x0, NULL, HFILL}},
        {&hf_ns, {"N(S)", "dlms.hdlc.ns", FT_UINT8, BASE_DEC, NULL, 0x0, "Send sequence number", HFILL}},
        {&hf_nr, {"N(R)", "dlms.hdlc.nr", FT_UINT8, BASE_DEC, NULL, 0x0, "Receive sequence number", HFILL}},
        {&hf_pf, {"Poll/final", "dlms.hdlc.pf", FT_BOOLEAN, 8, NULL, 0x10, NULL, HFILL}},
        {&hf_hcs, {"HCS", "dlms.hdlc.hcs", FT_UINT16, BASE_HEX, NULL, 0x0, "Header check sequence", HFILL}},
        {&hf_hcs_status,
         {"HCS status", "dlms.hdlc.hcs.status", FT_UINT8, BASE_NONE, VALS(proto_checksum_vals), 0x0, NULL,
          HFILL}},
        {&hf_fcs, {"FCS", "dlms.hdlc.fcs", FT_UINT16, BASE_HEX, NULL, 0x0, "Frame check sequence", HFILL}},
        {&hf_fcs_status,
         {"FCS status", "dlms.hdlc.fcs.status", FT_UINT8, BASE_NONE, VALS(proto_checksum_vals), 0x0, NULL,
          HFILL}},
        {&hf_information,
         {"Information", "dlms.hdlc.information", FT_BYTES, BASE_NONE, NULL, 0x0, NULL, HFILL}},
        {&hf_parameter,
         {"Link parameter", "dlms.hdlc.parameter", FT_UINT32, BASE_DEC, NULL, 0x0, NULL, HFILL}},
        {&hf_llc_dsap, {"Destination LSAP", "dlms.llc.dsap", FT_UINT8, BASE_HEX, NULL, 0x0, NULL, HFILL}},
        {&hf_llc_ssap,
         {"Source LSAP", "dlms.llc.ssap", FT_UINT8, BASE_HEX, VALS(llc_names), 0x0, NULL, HFILL}},
        {&hf_llc_quality, {"Quality", "dlms.llc.quality", FT_UINT8, BASE_HEX, NULL, 0x0, NULL, HFILL}},
        {&hf_fragments, {"Segments", "dlms.hdlc.segments", FT_NONE, BASE_NONE, NULL, 0x0, NULL, HFILL}},
        {&hf_fragment, {"Segment", "dlms.hdlc.segment", FT_FRAMENUM, BASE_NONE, NULL, 0x0, NULL, HFILL}},
        {&hf_fragment_overlap,
         {"Segment overlap", "dlms.hdlc.segment.overlap", FT_BOOLEAN, BASE_NONE, NULL, 0x0, NULL, HFILL}},
        {&hf_fragment_overlap_conflicts,
         {"Conflicting data in segment overlap", "dlms.hdlc.segment.overlap.conflicts", FT_BOOLEAN, BASE_NONE,
          NULL, 0x0, NULL, HFILL}},
        {&hf_fragment_multiple_tails,
         {"Multiple tail segments", "dlms.hdlc.segment.multiple_tails", FT_BOOLEAN, BASE_NONE, NULL, 0x0,
          NULL, HFILL}},
        {&hf_fragment_too_long,
         {"Segment too long", "dlms.hdlc.segment.too_long", FT_BOOLEAN, BASE_NONE, NULL, 0x0, NULL, HFILL}},
        {&hf_fragment_error,
         {"Reassembly error", "dlms.hdlc.segment.error", FT_FRAMENUM, BASE_NONE, NULL, 0x0, NULL, HFILL}},
        {&hf_fragment_count,
         {"Segment count", "dlms.hdlc.segment.count", FT_UINT32, BASE_DEC, NULL, 0x0, NULL, HFILL}},
        {&hf_reassembled_in,
         {"Reassembled in", "dlms.hdlc.reassembled_in", FT_FRAMENUM, BASE_NONE, NULL, 0x0, NULL, HFILL}},
        {&hf_reassembled_length,
         {"Reassembled length", "dlms.hdlc.reassembled.length", FT_UINT32, BASE_DEC, NULL, 0x0, NULL, HFILL}},
    };
    static int *ett[] = {&ett_frame,      &ett_format, &ett_address,  &ett_control,
                         &ett_parameters, &ett_llc,    &ett_fragment, &ett_fragments};
    static ei_register_info ei[] = {
        {&ei_bad_hcs, {"dlms.hdlc.bad_hcs", PI_CHECKSUM, PI_ERROR, "Bad HCS", EXPFILL}},
        {&ei_bad_fcs, {"dlms.hdlc.bad_fcs", PI_CHECKSUM, PI_ERROR, "Bad FCS", EXPFILL}},
        {&ei_malformed, {"dlms.hdlc.malformed", PI_MALFORMED, PI_ERROR, "Malformed frame", EXPFILL}},
        {&ei_no_llc, {"dlms.llc.missing", PI_PROTOCOL, PI_NOTE, "No LLC header before the APDU", EXPFILL}},
    };
    /* proto_dlms must already be registered when this function is called, as the dissector is
       registered under it. */
    dlms_register_fields(hf, array_length(hf), ett, array_length(ett), ei, array_length(ei));
    /* Registration lets epan empty the table whenever a capture is opened or closed. These
       functions compare the packet's addresses along with the id from dissect_segment; ports play
       no part. */
    reassembly_table_register(&segments, &addresses_reassembly_table_functions);
    register_dissector("dlms.hdlc", dissect_hdlc, proto_dlms);
}
