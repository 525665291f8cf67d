/* SPDX-License-Identifier: GPL-2.0-or-later
 *
 * The Wireshark plugin "dlms": DLMS/COSEM APDUs shown as the XML of libtessera, deciphered with
 * libferrule, over the IEC 62056-47 wrapper (TCP and UDP port 4059) and in HDLC frames.
 */
#include "dlms.h"

#include <epan/expert.h>
#include <ws_symbol_export.h>

#ifndef DLMS_PLUGIN_VERSION
#define DLMS_PLUGIN_VERSION "0.1.0"
#endif

WS_DLL_PUBLIC_DEF const char plugin_version[] = DLMS_PLUGIN_VERSION;
WS_DLL_PUBLIC_DEF const int plugin_want_major = 4;
WS_DLL_PUBLIC_DEF const int plugin_want_minor = 0;
WS_DLL_PUBLIC void plugin_register(void);

int proto_dlms = -1;

void dlms_register_fields(hf_register_info *hf, int hf_count, int *const *ett, int ett_count,
                          ei_register_info *ei, int ei_count) {
    proto_register_field_array(proto_dlms, hf, hf_count);
    proto_register_subtree_array(ett, ett_count);
    expert_register_field_array(expert_register_protocol(proto_dlms), ei, ei_count);
}

static void register_dlms(void) {
    proto_dlms = proto_register_protocol("DLMS/COSEM", "DLMS", "dlms");
    module_t *module = prefs_register_protocol(proto_dlms, dlms_handoff_wrapper);
    dlms_register_apdu();
    dlms_register_cipher(module);
    dlms_register_wrapper(module);
    dlms_register_hdlc();
}

void plugin_register(void) {
    static proto_plugin plugin;
    plugin.register_protoinfo = register_dlms;
    plugin.register_handoff = dlms_handoff_wrapper;
    proto_register_plugin(&plugin);
}
