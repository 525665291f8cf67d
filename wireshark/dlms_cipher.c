/* SPDX-License-Identifier: GPL-2.0-or-later
 *
 * Deciphering of glo-, ded- and general-glo-ciphered APDUs with libferrule, by a table of keys per
 * system title (preference "dlms.keys"), and what a conversation teaches about system titles.
 *
 * The sender's system title: the one a general-glo-ciphering APDU carries, else the one the AARQ
 * (client) or AARE (server) of the same conversation named for the side that sent the APDU. When
 * neither is known, every row of the table is tried and the first whose tag checks wins.
 */
#include "dlms.h"

#include <string.h>

#include <epan/conversation.h>
#include <epan/expert.h>
#include <epan/proto_data.h>
#include <epan/uat.h>

#include <ferrule.h>

#include "dlms_xml.h"

/* Turns the ciphered bytes of an APDU into a plain tvb that goes back to the APDU dissector one
   level deeper. dlms_decipher settles which title to use, try_keys walks the rows of the user's
   table, and try_key hands one candidate to DeCipher and folds the outcome into a shared attempt
   record. The table is filled by the UAT code through the callbacks here, while the conversation
   supplies learnt titles and the dedicated key. dlms_register_cipher has to run before the fields,
   expert items and keys can be used. */
typedef struct dlms_key {
    char *title; /* 16 hexadecimal digits */
    char *ek;    /* 32 hexadecimal digits */
    char *ak;    /* 32 hexadecimal digits, or empty when no frame is authenticated */
} dlms_key;

/* Both are written by the UAT code, which gets their addresses in dlms_register_cipher; the
   deciphering code just reads them. */
static dlms_key *keys;
static guint key_count;
/* Goes to DeCipher in place of an AK that the row leaves empty. */
static const char kNoKey[] = "00000000000000000000000000000000";

static int hf_security_control = -1;
static int hf_invocation_counter = -1;
static int ett_deciphered = -1;
static expert_field ei_tag_verified = EI_INIT;
static expert_field ei_not_authenticated = EI_INIT;
static expert_field ei_tag_failed = EI_INIT;
static expert_field ei_no_key = EI_INIT;
static expert_field ei_decipher_error = EI_INIT;

UAT_CSTRING_CB_DEF(dlms_keys, title, dlms_key)
UAT_CSTRING_CB_DEF(dlms_keys, ek, dlms_key)
UAT_CSTRING_CB_DEF(dlms_keys, ak, dlms_key)

static void *key_copy(void *destination, const void *source, size_t size) {
    (void)size;
    dlms_key *d = destination;
    const dlms_key *s = source;
    /* Each copy of a row is released by key_free on its own, so it needs its own strings: a shared
       pointer would be freed twice. g_strdup turns NULL into NULL. */
    d->title = g_strdup(s->title);
    d->ek = g_strdup(s->ek);
    d->ak = g_strdup(s->ak);
    return d;
}

/* Finds the length by the terminating NUL, so it must run while the text is still whole and
   allocated. */
static void wipe(char *text) {
    if (text) memset(text, 0, strlen(text));
}

static void key_free(void *record) {
    dlms_key *k = record;
    /* Wiping has to come before g_free, after which the memory may no longer be touched. */
    wipe(k->ek);
    wipe(k->ak);
    g_free(k->title);
    g_free(k->ek);
    g_free(k->ak);
}

/* Besides the length, the conversion itself is checked: 16 digits must give 8 bytes and 32 must
   give 16. The buffer limits digits to 32. */
static bool is_hex(const char *text, size_t digits) {
    uint8_t bytes[16];
    return text && strlen(text) == digits &&
           dlms_xml_hex(text, digits, bytes, sizeof bytes) == (int)digits / 2;
}

/* Accepts or refuses a row as the user enters it. An absent or empty AK is let through before
   is_hex is asked, because is_hex refuses both. The error text is allocated, as the UAT code
   releases it. */
static gboolean key_update(void *record, char **error) {
    const dlms_key *k = record;
    if (!is_hex(k->title, 16))
        *error = g_strdup("The system title must be 16 hexadecimal digits");
    else if (!is_hex(k->ek, 32))
        *error = g_strdup("EK must be 32 hexadecimal digits");
    else if (k->ak && *k->ak && !is_hex(k->ak, 32))
        *error = g_strdup("AK must be empty or 32 hexadecimal digits");
    else
        return TRUE;
    return FALSE;
}

dlms_conversation *dlms_conversation_get(packet_info *pinfo) {
    conversation_t *conversation = find_or_create_conversation(pinfo);
    dlms_conversation *c = conversation_get_proto_data(conversation, proto_dlms);
    if (!c) {
        /* Zeroed memory makes the has_ flags start as false. File scope keeps the record for as
           long as the capture is open, so what one frame teaches is there for later ones. */
        c = wmem_new0(wmem_file_scope(), dlms_conversation);
        conversation_add_proto_data(conversation, proto_dlms, c);
    }
    return c;
}

/* Compares bytes, since the title in the frame is binary and the one in the row is text. */
static bool title_matches(const dlms_key *k, const uint8_t *title) {
    uint8_t bytes[8];
    return dlms_xml_hex(k->title, 16, bytes, sizeof bytes) == 8 && memcmp(bytes, title, 8) == 0;
}

/* NO_KEY must stay first: the attempt is allocated zeroed, and 0 has to mean that no key was
   tried. */
typedef enum outcome { NO_KEY, TAG_FAILED, OTHER_ERROR, DECIPHERED } outcome;

/* One record serves all the tries for an APDU. message is filled with OTHER_ERROR, title and
   plain_size with DECIPHERED; plain is one buffer that each try uses again. */
typedef struct attempt {
    outcome result;
    char message[257];
    uint8_t title[8]; /* the title that worked */
    uint8_t *plain;
    uint32_t plain_size;
} attempt;

static void try_key(attempt *a, const uint8_t *frame, int length, const uint8_t *title, const char *ek,
                    const char *ak) {
    CipherResult result;
    /* Passed by address and read back as the plain length, so each try starts from a fresh copy. */
    uint32_t size = (uint32_t)length;
    DeCipher(frame, length, title, ek, ak && *ak ? ak : kNoKey, a->plain, &size, &result);
    if (result.Success) {
        a->result = DECIPHERED;
        a->plain_size = size;
        memcpy(a->title, title, 8);
    } else if (strncmp(result.Message, "Deciphering FAILED", sizeof result.Message) == 0) {
        /* Replaces NO_KEY alone, so an OTHER_ERROR left by the dedicated key survives a failed tag
           of the row's EK. */
        if (a->result == NO_KEY) a->result = TAG_FAILED;
    } else {
        a->result = OTHER_ERROR;
        memcpy(a->message, result.Message, sizeof result.Message);
        a->message[256] = '\0';
    }
}

/* Every key that may have protected the frame, in turn, until one opens it. */
static void try_keys(attempt *a, packet_info *pinfo, const uint8_t *frame, int length, const uint8_t *title,
                     bool dedicated) {
    const dlms_conversation *c = dlms_conversation_get(pinfo);
    /* A failed tag lets the search go on to the next row, while any other error ends it after the
       current row. */
    for (guint i = 0; i < key_count && a->result != DECIPHERED && a->result != OTHER_ERROR; i++) {
        const dlms_key *k = &keys[i];
        uint8_t row_title[8];
        if (title && !title_matches(k, title)) continue;
        if (!title && dlms_xml_hex(k->title, 16, row_title, sizeof row_title) != 8) continue;
        /* DeCipher takes a title with every key, so when the sender is unknown each row is tried
           under its own title. */
        const uint8_t *use = title ? title : row_title;
        /* The dedicated key replaces only the EK. The AK still comes from the row, so without a
           matching row the dedicated key is not tried either. If it fails, the row's EK gets its
           turn. */
        if (dedicated && c->has_dedicated_key) try_key(a, frame, length, use, c->dedicated_key, k->ak);
        if (a->result != DECIPHERED) try_key(a, frame, length, use, k->ek, k->ak);
    }
}

static const char *title_text(packet_info *pinfo, const uint8_t *title) {
    return wmem_strdup_printf(pinfo->pool, "%02X%02X%02X%02X%02X%02X%02X%02X", title[0], title[1], title[2],
                              title[3], title[4], title[5], title[6], title[7]);
}

/* The sender's title each ciphered APDU of a frame was deciphered with on the first pass, kept per
 * frame: a later pass (a click in the GUI) must not take what the conversation learnt since. */
typedef struct remembered_title {
    /* False is remembered as well: a sender unknown on the first pass stays unknown later, even if
       a following frame named it. */
    bool known;
    uint8_t title[8];
} remembered_title;
enum { ORDINAL_KEY = 0x10000, TITLE_KEYS = 0x10001 }; /* below them: the HDLC part's keys */

/* Numbers the APDUs that bring no title, from 0 in each dissection of the packet. The counter
   lives in the packet's pool and so starts again on the next pass, where the same APDU gets the
   same number. */
static int next_ordinal(packet_info *pinfo) {
    int *count = p_get_proto_data(pinfo->pool, pinfo, proto_dlms, ORDINAL_KEY);
    if (!count) {
        count = wmem_new0(pinfo->pool, int);
        p_add_proto_data(pinfo->pool, pinfo, proto_dlms, ORDINAL_KEY, count);
    }
    return (*count)++;
}

static const uint8_t *sender_title(packet_info *pinfo, dlms_direction direction) {
    /* The third such APDU of a packet has ordinal 2 and key 0x10003. Calling next_ordinal twice
       for one APDU would shift the keys of those after it. */
    const guint32 key = TITLE_KEYS + (guint32)next_ordinal(pinfo);
    remembered_title *r = p_get_proto_data(wmem_file_scope(), pinfo, proto_dlms, key);
    if (!r) {
        r = wmem_new0(wmem_file_scope(), remembered_title);
        const dlms_conversation *c = dlms_conversation_get(pinfo);
        const bool client = direction == DLMS_TO_SERVER && c->has_client_title;
        const bool server = direction == DLMS_FROM_SERVER && c->has_server_title;
        r->known = client || server;
        if (r->known) memcpy(r->title, client ? c->client_title : c->server_title, 8);
        p_add_proto_data(wmem_file_scope(), pinfo, proto_dlms, key, r);
    }
    return r->known ? r->title : NULL;
}

const char *dlms_decipher(tvbuff_t *tvb, packet_info *pinfo, proto_item *item, const uint8_t *frame,
                          int length, const uint8_t *title, bool dedicated, dlms_direction direction,
                          int depth) {
    proto_tree *element = proto_item_get_subtree(item);
    /* The security control byte and the four counter bytes, high byte first: 30 00 00 01 02 shows
       0x30 and 258. */
    if (length >= 5) {
        proto_item_set_generated(proto_tree_add_uint(element, hf_security_control, tvb, 0, 0, frame[0]));
        proto_item_set_generated(proto_tree_add_uint(element, hf_invocation_counter, tvb, 0, 0,
                                                     (uint32_t)frame[1] << 24 | (uint32_t)frame[2] << 16 |
                                                         (uint32_t)frame[3] << 8 | frame[4]));
    }
    attempt *a = wmem_new0(pinfo->pool, attempt);
    /* The extra byte keeps the request above zero, for which wmem_alloc would return NULL. */
    a->plain = wmem_alloc(pinfo->pool, (size_t)length + 1);
    if (!title) title = sender_title(pinfo, direction);
    try_keys(a, pinfo, frame, length, title, dedicated);
    const char *shown = title ? title_text(pinfo, title) : "unknown";
    switch (a->result) {
    case NO_KEY:
        expert_add_info_format(pinfo, item, &ei_no_key, "Not deciphered: no key for system title %s", shown);
        return NULL;
    case TAG_FAILED:
        expert_add_info_format(pinfo, item, &ei_tag_failed,
                               "Tag check failed: wrong key or system title (system title %s)", shown);
        return NULL;
    case OTHER_ERROR:
        expert_add_info_format(pinfo, item, &ei_decipher_error, "Deciphering failed: %s", a->message);
        return NULL;
    case DECIPHERED:
        break;
    }
    /* Shows the title from the attempt, because the local title is still NULL when the search over
       all rows found the key. */
    proto_tree *tree =
        proto_tree_add_subtree_format(element, tvb, 0, 0, ett_deciphered, NULL,
                                      "Deciphered APDU (system title %s)", title_text(pinfo, a->title));
    if (frame[0] & 0x10)
        expert_add_info(pinfo, item, &ei_tag_verified);
    else
        expert_add_info(pinfo, item, &ei_not_authenticated);
    tvbuff_t *plain = tvb_new_child_real_data(tvb, a->plain, a->plain_size, a->plain_size);
    add_new_data_source(pinfo, plain, "Deciphered APDU");
    /* The greater depth tells the APDU dissector how far it is nested. */
    return dlms_dissect_apdu(plain, pinfo, tree, direction, depth + 1);
}

void dlms_register_cipher(module_t *module) {
    /* Static, because the UAT code keeps the pointer after this function returns; the same holds
       for the field and expert arrays below. */
    static uat_field_t fields[] = {
        UAT_FLD_CSTRING(dlms_keys, title, "System title", "The sender's system title: 16 hexadecimal digits"),
        UAT_FLD_CSTRING(dlms_keys, ek, "EK", "The encryption key: 32 hexadecimal digits"),
        UAT_FLD_CSTRING(dlms_keys, ak, "AK", "The authentication key: 32 hexadecimal digits (may be empty)"),
        UAT_END_FIELDS};
    /* UAT_AFFECTS_DISSECTION has the packets dissected again after the table was edited, so new
       keys take effect in an open capture. */
    uat_t *table = uat_new("DLMS keys", sizeof(dlms_key), "dlms_keys", TRUE, &keys, &key_count,
                           UAT_AFFECTS_DISSECTION, NULL, key_copy, key_update, key_free, NULL, NULL, fields);
    prefs_register_uat_preference(module, "keys", "Keys",
                                  "System title -> EK, AK: the keys for deciphering glo-, ded- and "
                                  "general-glo-ciphered APDUs",
                                  table);
    static hf_register_info hf[] = {
        {&hf_security_control,
         {"Security control", "dlms.security_control", FT_UINT8, BASE_HEX, NULL, 0x0,
          "0x10 authenticated, 0x20 encrypted", HFILL}},
        {&hf_invocation_counter,
         {"Invocation counter", "dlms.invocation_counter", FT_UINT32, BASE_DEC, NULL, 0x0, NULL, HFILL}},
    };
    static int *ett[] = {&ett_deciphered};
    static ei_register_info ei[] = {
        {&ei_tag_verified,
         {"dlms.tag_verified", PI_DECRYPTION, PI_CHAT, "Deciphered, tag verified", EXPFILL}},
        {&ei_not_authenticated,
         {"dlms.not_authenticated", PI_DECRYPTION, PI_NOTE, "Deciphered; encrypted only, no tag to verify",
          EXPFILL}},
        {&ei_tag_failed, {"dlms.tag_failed", PI_DECRYPTION, PI_WARN, "Tag check failed", EXPFILL}},
        {&ei_no_key, {"dlms.no_key", PI_DECRYPTION, PI_NOTE, "Not deciphered: no key", EXPFILL}},
        {&ei_decipher_error, {"dlms.decipher_error", PI_DECRYPTION, PI_ERROR, "Deciphering failed", EXPFILL}},
    };
    dlms_register_fields(hf, array_length(hf), ett, array_length(ett), ei, array_length(ei));
}
