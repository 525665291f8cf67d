/* SPDX-License-Identifier: GPL-2.0-or-later
 *
 * One APDU: libtessera converts its bytes into XML, which is shown as a tree of one item per
 * element (its tag's text as the label), and read for the filterable fields and the Info column.
 * Ciphered APDUs inside are handed to the deciphering part.
 */
#include "dlms.h"

#include <string.h>

#include <epan/expert.h>

#include <tessera.h>

#include "dlms_xml.h"

static int hf_apdu = -1;
static int hf_xml = -1;
static int hf_pdu_type = -1;
static int hf_invoke_id = -1;
static int hf_obis = -1;
static int hf_class_id = -1;
static int hf_attribute_id = -1;
static int hf_method_id = -1;
static int hf_result = -1;
static int hf_association_result = -1;
static int ett_apdu = -1;
static int ett_element = -1;
static expert_field ei_conversion = EI_INIT;
static expert_field ei_nesting = EI_INIT;

/* Ciphered APDUs hold ciphered APDUs at most this deep (an AARQ holds a ciphered InitiateRequest). */
#define DLMS_MAX_CIPHER_DEPTH 4
#define DLMS_LEVELS (TESSERA_MAX_DEPTH + 2)

static const value_string association_results[] = {
    {0, "accepted"}, {1, "rejected-permanent"}, {2, "rejected-transient"}, {0, NULL}};

/* What the walk over one APDU's XML has found. */
typedef struct apdu_walk {
    tvbuff_t *tvb;
    packet_info *pinfo;
    dlms_direction direction;
    int depth;
    int top;                        /* deepest level holding an item */
    proto_tree *trees[DLMS_LEVELS]; /* the subtree of the last element at each level */
    bool result_at[DLMS_LEVELS];    /* the last element at that level is a Result */
    const char *root;               /* the APDU's name */
    const char *service;            /* its service variant, e.g. GetRequestNormal */
    const char *obis;
    int class_id, attribute_id, method_id;
    const char *result;
    const char *inner;   /* the Info text of a deciphered APDU inside */
    bool inner_is_whole; /* the APDU itself was the ciphered one */
    bool has_title;
    uint8_t title[8]; /* a system title the APDU carries itself */
} apdu_walk;

static const char *element_name(apdu_walk *walk, const dlms_xml_element *e) {
    return wmem_strndup(walk->pinfo->pool, e->name, e->name_length);
}

static bool starts_with(const dlms_xml_element *e, const char *prefix) {
    const size_t n = strlen(prefix);
    return e->name_length > n && memcmp(e->name, prefix, n) == 0;
}

/* The element's Value attribute as a number of at most eight hexadecimal digits. */
static bool hex_value(const dlms_xml_element *e, uint32_t *number) {
    const char *value;
    size_t length;
    uint8_t bytes[4];
    if (!dlms_xml_attribute(e, "Value", &value, &length)) return false;
    const int count = dlms_xml_hex(value, length, bytes, sizeof bytes);
    if (count <= 0) return false;
    *number = 0;
    for (int i = 0; i < count; i++)
        *number = *number << 8 | bytes[i];
    return true;
}

/* The element's Value attribute as bytes in the packet's pool; NULL when it is no hexadecimal. */
static uint8_t *bytes_value(apdu_walk *walk, const dlms_xml_element *e, int *count) {
    const char *value;
    size_t length;
    if (!dlms_xml_attribute(e, "Value", &value, &length)) return NULL;
    uint8_t *bytes = wmem_alloc(walk->pinfo->pool, length / 2 + 1);
    *count = dlms_xml_hex(value, length, bytes, length / 2);
    return *count < 0 ? NULL : bytes;
}

static const char *text_value(apdu_walk *walk, const dlms_xml_element *e) {
    const char *value;
    size_t length;
    if (!dlms_xml_attribute(e, "Value", &value, &length)) return NULL;
    return wmem_strndup(walk->pinfo->pool, value, length);
}

static void learn_title(apdu_walk *walk, const dlms_xml_element *e, bool client) {
    int count;
    const uint8_t *bytes = bytes_value(walk, e, &count);
    if (!bytes || count != 8 || PINFO_FD_VISITED(walk->pinfo)) return;
    dlms_conversation *c = dlms_conversation_get(walk->pinfo);
    memcpy(client ? c->client_title : c->server_title, bytes, 8);
    *(client ? &c->has_client_title : &c->has_server_title) = true;
}

static void learn_dedicated_key(apdu_walk *walk, const dlms_xml_element *e) {
    const char *value;
    size_t length;
    if (PINFO_FD_VISITED(walk->pinfo) || !dlms_xml_attribute(e, "Value", &value, &length) || length != 32)
        return;
    dlms_conversation *c = dlms_conversation_get(walk->pinfo);
    memcpy(c->dedicated_key, value, 32);
    c->dedicated_key[32] = '\0';
    c->has_dedicated_key = true;
}

static void decipher(apdu_walk *walk, proto_item *item, const dlms_xml_element *e, const uint8_t *title,
                     bool dedicated) {
    int count;
    const uint8_t *frame = bytes_value(walk, e, &count);
    if (!frame) return;
    if (walk->depth >= DLMS_MAX_CIPHER_DEPTH) {
        expert_add_info(walk->pinfo, item, &ei_nesting);
        return;
    }
    const char *inner = dlms_decipher(walk->tvb, walk->pinfo, item, frame, count, title, dedicated,
                                      walk->direction, walk->depth);
    if (inner && !walk->inner) {
        walk->inner = inner;
        walk->inner_is_whole = e->level == 0 || (e->level == 1 && walk->has_title);
    }
}

/* The fields and the learning that one element gives; `tree` is its own subtree. */
static void read_element(apdu_walk *walk, const dlms_xml_element *e, proto_tree *tree, proto_item *item) {
    tvbuff_t *tvb = walk->tvb;
    uint32_t number;
    if (e->level == 0) {
        walk->root = walk->service = element_name(walk, e);
        proto_item_set_generated(proto_tree_add_string(tree, hf_pdu_type, tvb, 0, 0, walk->root));
    } else if (e->level == 1 && walk->service == walk->root && starts_with(e, walk->root)) {
        walk->service = element_name(walk, e);
    }
    walk->result_at[e->level] = dlms_xml_is(e, "Result");

    if (dlms_xml_is(e, "InvokeIdAndPriority") && hex_value(e, &number)) {
        proto_item_set_generated(proto_tree_add_uint(tree, hf_invoke_id, tvb, 0, 0, number & 0x0F));
    } else if (dlms_xml_is(e, "LongInvokeIdAndPriority") && hex_value(e, &number)) {
        proto_item_set_generated(proto_tree_add_uint(tree, hf_invoke_id, tvb, 0, 0, number & 0x00FFFFFF));
    } else if (dlms_xml_is(e, "ClassId") && hex_value(e, &number)) {
        walk->class_id = (int)number;
        proto_item_set_generated(proto_tree_add_uint(tree, hf_class_id, tvb, 0, 0, number));
    } else if (dlms_xml_is(e, "InstanceId")) {
        int count;
        const uint8_t *n = bytes_value(walk, e, &count);
        if (n && count == 6) {
            walk->obis = wmem_strdup_printf(walk->pinfo->pool, "%u.%u.%u.%u.%u.%u", n[0], n[1], n[2], n[3],
                                            n[4], n[5]);
            proto_item_set_generated(proto_tree_add_string(tree, hf_obis, tvb, 0, 0, walk->obis));
        }
    } else if (dlms_xml_is(e, "AttributeId") && hex_value(e, &number)) {
        walk->attribute_id = (int)number;
        proto_item_set_generated(proto_tree_add_uint(tree, hf_attribute_id, tvb, 0, 0, number));
    } else if (dlms_xml_is(e, "MethodId") && hex_value(e, &number)) {
        walk->method_id = (int)number;
        proto_item_set_generated(proto_tree_add_uint(tree, hf_method_id, tvb, 0, 0, number));
    } else if ((dlms_xml_is(e, "Result") || dlms_xml_is(e, "DataAccessError")) && !e->closing) {
        const char *name = text_value(walk, e);
        if (name) {
            walk->result = name;
            proto_item_set_generated(proto_tree_add_string(tree, hf_result, tvb, 0, 0, name));
        }
    } else if (dlms_xml_is(e, "Data") && e->level > 0 && walk->result_at[e->level - 1]) {
        walk->result = "Success";
        proto_item_set_generated(proto_tree_add_string(tree, hf_result, tvb, 0, 0, walk->result));
    } else if (dlms_xml_is(e, "AssociationResult") && hex_value(e, &number)) {
        walk->result = val_to_str_const(number, association_results, "unknown result");
        proto_item_set_generated(proto_tree_add_uint(tree, hf_association_result, tvb, 0, 0, number));
    } else if (dlms_xml_is(e, "CallingAPTitle")) {
        learn_title(walk, e, true);
    } else if (dlms_xml_is(e, "RespondingAPTitle")) {
        learn_title(walk, e, false);
    } else if (dlms_xml_is(e, "DedicatedKey")) {
        learn_dedicated_key(walk, e);
    } else if (dlms_xml_is(e, "SystemTitle")) {
        int count;
        const uint8_t *title = bytes_value(walk, e, &count);
        walk->has_title = title && count == 8;
        if (walk->has_title) memcpy(walk->title, title, 8);
    } else if (dlms_xml_is(e, "CipheredService")) {
        decipher(walk, item, e, walk->has_title ? walk->title : NULL, false);
    } else if (starts_with(e, "glo_") || starts_with(e, "ded_")) {
        decipher(walk, item, e, NULL, e->name[0] == 'd');
    }
}

static void walk_xml(apdu_walk *walk, const char *xml, size_t length, proto_tree *apdu_tree) {
    dlms_xml_reader reader;
    dlms_xml_element e;
    walk->top = -1;
    dlms_xml_start(&reader, xml, length);
    while (dlms_xml_next(&reader, &e)) {
        if (e.closing) continue;
        if (e.level > walk->top + 1) e.level = walk->top + 1; /* never deeper than one below the last */
        if (e.level >= DLMS_LEVELS) continue;
        proto_tree *parent = e.level == 0 ? apdu_tree : walk->trees[e.level - 1];
        proto_item *item = NULL;
        proto_tree *tree =
            proto_tree_add_subtree_format(parent, walk->tvb, 0, e.level == 0 ? -1 : 0, ett_element, &item,
                                          "%.*s", (int)e.text_length, e.text);
        walk->trees[e.level] = tree;
        walk->top = e.level;
        read_element(walk, &e, tree, item);
    }
}

static const char *info_text(const apdu_walk *walk) {
    wmem_strbuf_t *info = wmem_strbuf_new(walk->pinfo->pool, walk->service);
    if (walk->obis) wmem_strbuf_append_printf(info, " %s", walk->obis);
    if (walk->class_id >= 0) wmem_strbuf_append_printf(info, " class %d", walk->class_id);
    if (walk->attribute_id >= 0) wmem_strbuf_append_printf(info, " attr %d", walk->attribute_id);
    if (walk->method_id >= 0) wmem_strbuf_append_printf(info, " method %d", walk->method_id);
    if (walk->result) wmem_strbuf_append_printf(info, " %s", walk->result);
    return wmem_strbuf_get_str(info);
}

const char *dlms_dissect_apdu(tvbuff_t *tvb, packet_info *pinfo, proto_tree *tree, dlms_direction direction,
                              int depth) {
    const int length = (int)tvb_captured_length(tvb);
    proto_item *apdu_item = proto_tree_add_item(tree, hf_apdu, tvb, 0, length, ENC_NA);
    proto_tree *apdu_tree = proto_item_add_subtree(apdu_item, ett_apdu);

    TConversionResult result;
    TOutputBuffer buffer = NULL;
    PduToXml(tvb_get_ptr(tvb, 0, length), length, &buffer, &result);
    if (result.Code != 0) {
        expert_add_info_format(pinfo, apdu_item, &ei_conversion, "Conversion failed at byte %d: %s",
                               (int)result.Position, result.Message);
        return length
                   ? wmem_strdup_printf(pinfo->pool, "Unconvertible APDU (tag %02X)", tvb_get_guint8(tvb, 0))
                   : "Empty APDU";
    }
    /* The text goes into the packet's pool at once, so that nothing of the library's is held while
     * the tree is built (which may throw). */
    const size_t xml_length = (size_t)TesseraBufferSize(buffer);
    char *xml = wmem_strndup(pinfo->pool, (const char *)TesseraBufferData(buffer), xml_length);
    TesseraReleaseBuffer(&buffer);

    proto_tree_add_string(apdu_tree, hf_xml, tvb, 0, length, xml);
    apdu_walk *walk = wmem_new0(pinfo->pool, apdu_walk);
    walk->tvb = tvb;
    walk->pinfo = pinfo;
    walk->direction = direction;
    walk->depth = depth;
    walk->class_id = walk->attribute_id = walk->method_id = -1;
    walk->root = walk->service = "APDU";
    walk_xml(walk, xml, xml_length, apdu_tree);
    proto_item_append_text(apdu_item, ": %s", walk->root);
    if (walk->inner && walk->inner_is_whole)
        return wmem_strdup_printf(pinfo->pool, "%s [%s]", walk->inner, walk->root);
    if (walk->inner) return wmem_strdup_printf(pinfo->pool, "%s [%s]", info_text(walk), walk->inner);
    return info_text(walk);
}

void dlms_register_apdu(void) {
    static hf_register_info hf[] = {
        {&hf_apdu, {"APDU", "dlms.apdu", FT_BYTES, BASE_NONE, NULL, 0x0, "The APDU's bytes", HFILL}},
        {&hf_xml,
         {"XML", "dlms.xml", FT_STRING, BASE_NONE, NULL, 0x0, "The APDU as the converter's XML", HFILL}},
        {&hf_pdu_type,
         {"APDU type", "dlms.pdu_type", FT_STRING, BASE_NONE, NULL, 0x0, "The APDU's name", HFILL}},
        {&hf_invoke_id, {"Invoke id", "dlms.invoke_id", FT_UINT32, BASE_DEC, NULL, 0x0, NULL, HFILL}},
        {&hf_obis,
         {"OBIS code", "dlms.obis", FT_STRING, BASE_NONE, NULL, 0x0,
          "The logical name of the object, A.B.C.D.E.F", HFILL}},
        {&hf_class_id, {"Class id", "dlms.class_id", FT_UINT16, BASE_DEC, NULL, 0x0, NULL, HFILL}},
        {&hf_attribute_id, {"Attribute id", "dlms.attribute_id", FT_UINT8, BASE_DEC, NULL, 0x0, NULL, HFILL}},
        {&hf_method_id, {"Method id", "dlms.method_id", FT_UINT8, BASE_DEC, NULL, 0x0, NULL, HFILL}},
        {&hf_result,
         {"Result", "dlms.result", FT_STRING, BASE_NONE, NULL, 0x0,
          "The data-access or action result by name", HFILL}},
        {&hf_association_result,
         {"Association result", "dlms.association_result", FT_UINT8, BASE_DEC, VALS(association_results), 0x0,
          NULL, HFILL}},
    };
    static int *ett[] = {&ett_apdu, &ett_element};
    static ei_register_info ei[] = {
        {&ei_conversion,
         {"dlms.conversion_failed", PI_MALFORMED, PI_ERROR, "The converter refused the APDU", EXPFILL}},
        {&ei_nesting,
         {"dlms.cipher_nesting", PI_MALFORMED, PI_WARN, "Ciphered APDUs nested too deep", EXPFILL}},
    };
    dlms_register_fields(hf, array_length(hf), ett, array_length(ett), ei, array_length(ei));
}
