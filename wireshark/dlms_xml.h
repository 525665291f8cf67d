/* SPDX-License-Identifier: GPL-2.0-or-later
 *
 * A reader of the XML that libtessera writes: one element per line, two spaces of indentation per
 * level, start tags, end tags and empty elements, attributes in double quotes.
 */
#ifndef DLMS_XML_H
#define DLMS_XML_H

#include <stdbool.h>
#include <stddef.h>

typedef struct dlms_xml_reader {
    const char *next; /* start of the next line */
    const char *end;
} dlms_xml_reader;

typedef struct dlms_xml_element {
    int level;        /* indentation in levels */
    bool closing;     /* an end tag </Name> */
    bool empty;       /* <Name ... /> holds nothing */
    const char *name; /* the element's name */
    size_t name_length;
    const char *text; /* the tag's text between its brackets: name and attributes */
    size_t text_length;
} dlms_xml_element;

void dlms_xml_start(dlms_xml_reader *reader, const char *text, size_t length);

/* The next element line; false at the end of the text. Lines that are no tag are skipped. */
bool dlms_xml_next(dlms_xml_reader *reader, dlms_xml_element *element);

/* The value of the attribute `name` of an element, without its quotes; false when it has none. */
bool dlms_xml_attribute(const dlms_xml_element *element, const char *name, const char **value,
                        size_t *length);

/* True when the element's name is `name`. */
bool dlms_xml_is(const dlms_xml_element *element, const char *name);

/* Hexadecimal digits into bytes: the number of bytes, or -1 for an odd count, another character or
 * more than `capacity` bytes. */
int dlms_xml_hex(const char *digits, size_t length, unsigned char *out, size_t capacity);

#endif
