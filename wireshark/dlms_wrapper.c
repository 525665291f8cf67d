/* SPDX-License-Identifier: GPL-2.0-or-later
 *
 * The IEC 62056-47 wrapper: version, source wPort, destination wPort and APDU length, two bytes
 * each, most significant first, then the APDU. On TCP the messages are reassembled across
 * segments and several may share one; on UDP a datagram holds one or more whole messages.
 * The ports (4059) are preferences, dlms.tcp_ports and dlms.udp_ports; "Decode As" offers the
 * dissector on any other.
 */
#include "dlms.h"

#include <epan/dissectors/packet-tcp.h>
#include <epan/expert.h>

/* Shows wrapped APDUs from TCP and UDP; both paths end in dissect_message, which displays the
   header and hands the bytes after it to dlms_dissect_apdu. On TCP, tcp_dissect_pdus cuts the
   stream into messages with the help of message_length, while on UDP a loop walks through the
   datagram. dlms_register_wrapper creates the dissector handles and the port ranges, so it must
   run before dlms_handoff_wrapper enters them in the port tables. The handoff can run again with
   changed preferences, replacing the ports it entered before. */
#define WRAPPER_HEADER 8
#define WRAPPER_PORTS "4059"

static int hf_version = -1;
static int hf_source = -1;
static int hf_destination = -1;
static int hf_length = -1;
static int ett_wrapper = -1;
static expert_field ei_version = EI_INIT;
static expert_field ei_short = EI_INIT;
static dissector_handle_t tcp_handle;
static dissector_handle_t udp_handle;
static range_t *tcp_ports, *udp_ports;     /* as the preferences say */
/* Kept apart from the preference ranges, because those already hold the new ports when the old
   ones have to be removed from the tables. */
static range_t *tcp_applied, *udp_applied; /* as the dissector tables hold them */

/* match_uint is the port number that selected this dissector, so the side using it counts as the
   server. The destination is tested first: a packet from 4059 to 4059 is taken as going to the
   server. */
static dlms_direction direction_of(const packet_info *pinfo) {
    if (pinfo->match_uint == pinfo->destport) return DLMS_TO_SERVER;
    if (pinfo->match_uint == pinfo->srcport) return DLMS_FROM_SERVER;
    return DLMS_DIRECTION_UNKNOWN;
}

/* One wrapped message at the start of tvb; returns the bytes it took. */
static int dissect_message(tvbuff_t *tvb, packet_info *pinfo, proto_tree *tree) {
    /* The reported length is the size on the wire, so a packet cut by the capture's snapshot limit
       isn't mistaken for a short message. */
    const int available = (int)tvb_reported_length(tvb);
    const int length = tvb_get_ntohs(tvb, 6);
    /* Clips the message to the bytes there are: a length field of 20 with 18 bytes available gives
       size 18 and an APDU of 10 bytes. */
    const int size = MIN(available, WRAPPER_HEADER + length);
    proto_item *item = proto_tree_add_item(tree, proto_dlms, tvb, 0, size, ENC_NA);
    proto_item_append_text(item, ", wrapper");
    proto_tree *wrapper = proto_item_add_subtree(item, ett_wrapper);
    proto_item *version = proto_tree_add_item(wrapper, hf_version, tvb, 0, 2, ENC_BIG_ENDIAN);
    if (tvb_get_ntohs(tvb, 0) != 1) expert_add_info(pinfo, version, &ei_version);
    proto_tree_add_item(wrapper, hf_source, tvb, 2, 2, ENC_BIG_ENDIAN);
    proto_tree_add_item(wrapper, hf_destination, tvb, 4, 2, ENC_BIG_ENDIAN);
    proto_item *length_item = proto_tree_add_item(wrapper, hf_length, tvb, 6, 2, ENC_BIG_ENDIAN);
    if (WRAPPER_HEADER + length > available) expert_add_info(pinfo, length_item, &ei_short);
    tvbuff_t *apdu = tvb_new_subset_length(tvb, WRAPPER_HEADER, size - WRAPPER_HEADER);
    const char *info = dlms_dissect_apdu(apdu, pinfo, wrapper, direction_of(pinfo), 0);
    /* The separator is added only when the column already holds text, so several messages in one
       packet read as a comma-separated list. */
    col_append_sep_str(pinfo->cinfo, COL_INFO, ", ", info);
    return size;
}

/* tcp_dissect_pdus wants the size of the whole message, but the length field counts the APDU
   alone: a field of 20 gives 28. */
static guint message_length(packet_info *pinfo, tvbuff_t *tvb, int offset, void *data) {
    (void)pinfo, (void)data;
    return WRAPPER_HEADER + tvb_get_ntohs(tvb, offset + 6);
}

static int dissect_tcp_message(tvbuff_t *tvb, packet_info *pinfo, proto_tree *tree, void *data) {
    (void)data;
    return dissect_message(tvb, pinfo, tree);
}

static int dissect_wrapper_tcp(tvbuff_t *tvb, packet_info *pinfo, proto_tree *tree, void *data) {
    col_set_str(pinfo->cinfo, COL_PROTOCOL, "DLMS");
    col_clear(pinfo->cinfo, COL_INFO);
    /* Calls message_length once the 8 header bytes are there, then dissect_tcp_message for each
       message; TRUE asks for reassembly across segments. */
    tcp_dissect_pdus(tvb, pinfo, tree, TRUE, WRAPPER_HEADER, message_length, dissect_tcp_message, data);
    return (int)tvb_captured_length(tvb);
}

static int dissect_wrapper_udp(tvbuff_t *tvb, packet_info *pinfo, proto_tree *tree, void *data) {
    (void)data;
    /* Returning 0 rejects the datagram before any column is changed. */
    if (tvb_reported_length(tvb) < WRAPPER_HEADER) return 0;
    col_set_str(pinfo->cinfo, COL_PROTOCOL, "DLMS");
    col_clear(pinfo->cinfo, COL_INFO);
    int offset = 0;
    /* Each message takes at least its 8 header bytes, so the loop ends. A 60-byte datagram with
       two APDUs of 20 bytes yields 28 + 28 = 56; the last 4 bytes can't hold a header and stay
       outside the returned count. */
    while (tvb_reported_length_remaining(tvb, offset) >= WRAPPER_HEADER)
        offset += dissect_message(tvb_new_subset_remaining(tvb, offset), pinfo, tree);
    return offset;
}

void dlms_register_wrapper(module_t *module) {
    /* Static because Wireshark keeps pointers to these entries after registration. */
    static hf_register_info hf[] = {
        {&hf_version, {"Version", "dlms.wrapper.version", FT_UINT16, BASE_DEC, NULL, 0x0, NULL, HFILL}},
        {&hf_source, {"Source wPort", "dlms.wrapper.source", FT_UINT16, BASE_DEC, NULL, 0x0, NULL, HFILL}},
        {&hf_destination,
         {"Destination wPort", "dlms.wrapper.destination", FT_UINT16, BASE_DEC, NULL, 0x0, NULL, HFILL}},
        {&hf_length,
         {"Length", "dlms.wrapper.length", FT_UINT16, BASE_DEC, NULL, 0x0, "Bytes of the APDU", HFILL}},
    };
    static int *ett[] = {&ett_wrapper};
    static ei_register_info ei[] = {
        {&ei_version,
         {"dlms.wrapper.version_unknown", PI_PROTOCOL, PI_WARN, "Wrapper version is not 1", EXPFILL}},
        {&ei_short,
         {"dlms.wrapper.short", PI_MALFORMED, PI_ERROR, "The APDU is shorter than its length", EXPFILL}},
    };
    dlms_register_fields(hf, array_length(hf), ett, array_length(ett), ei, array_length(ei));
    tcp_handle = register_dissector("dlms.wrapper", dissect_wrapper_tcp, proto_dlms);
    udp_handle = register_dissector("dlms.wrapper.udp", dissect_wrapper_udp, proto_dlms);
    /* The ranges need their values before the preferences are registered, since registration takes
       the current value as the default. */
    range_convert_str(wmem_epan_scope(), &tcp_ports, WRAPPER_PORTS, 65535);
    range_convert_str(wmem_epan_scope(), &udp_ports, WRAPPER_PORTS, 65535);
    prefs_register_range_preference(module, "tcp_ports", "Wrapper TCP ports",
                                    "TCP ports of the IEC 62056-47 wrapper", &tcp_ports, 65535);
    prefs_register_range_preference(module, "udp_ports", "Wrapper UDP ports",
                                    "UDP ports of the IEC 62056-47 wrapper", &udp_ports, 65535);
}

/* The first call finds *applied null and only offers the dissector for "Decode As"; later calls
   first remove the ports entered last time. Changing 4059 to 4060 thus deletes 4059 and then adds
   4060. */
static void apply_ports(const char *table, dissector_handle_t handle, range_t *ports, range_t **applied) {
    if (*applied)
        dissector_delete_uint_range(table, *applied, handle);
    else
        dissector_add_for_decode_as(table, handle);
    /* Must follow the deletion, which still reads the old range; on the first call the pointer is
       null and wmem_free does nothing. */
    wmem_free(wmem_epan_scope(), *applied);
    *applied = range_copy(wmem_epan_scope(), ports);
    dissector_add_uint_range(table, *applied, handle);
}

void dlms_handoff_wrapper(void) {
    apply_ports("tcp.port", tcp_handle, tcp_ports, &tcp_applied);
    apply_ports("udp.port", udp_handle, udp_ports, &udp_applied);
}
