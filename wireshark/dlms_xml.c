/* SPDX-License-Identifier: GPL-2.0-or-later */
#include "dlms_xml.h"

#include <string.h>

/* Reads XML line by line from a buffer in memory, without building a tree or checking that tags
   match. After dlms_xml_start, each dlms_xml_next moves the reader on and fills an element, which
   dlms_xml_is and dlms_xml_attribute then examine. Names, texts and attribute values are pointers
   into the caller's buffer with a length and no terminator, so that buffer must outlive them. */
void dlms_xml_start(dlms_xml_reader *reader, const char *text, size_t length) {
    reader->next = text;
    reader->end = text + length;
}

/* A last line without a newline is still returned, and a carriage return before the line's end is
   dropped. */
static bool read_line(dlms_xml_reader *reader, const char **line, const char **line_end) {
    if (reader->next >= reader->end) return false;
    const char *start = reader->next;
    const char *newline = memchr(start, '\n', (size_t)(reader->end - start));
    const char *stop = newline ? newline : reader->end;
    reader->next = newline ? newline + 1 : reader->end;
    if (stop > start && stop[-1] == '\r') stop--;
    *line = start;
    *line_end = stop;
    return true;
}

bool dlms_xml_next(dlms_xml_reader *reader, dlms_xml_element *element) {
    const char *p, *stop;
    while (read_line(reader, &p, &stop)) {
        const char *indent = p;
        while (p < stop && *p == ' ')
            p++;
        /* Three characters, as in "<A>", are the least a tag needs, which also keeps p[1] and
           stop[-2] inside the line. */
        if (stop - p < 3 || *p != '<' || stop[-1] != '>') continue;
        element->level = (int)((p - indent) / 2);
        element->closing = p[1] == '/';
        element->empty = stop[-2] == '/';
        element->text = p + 1 + element->closing;
        /* Signed, because in "</>" the one slash counts both as closing and as empty, giving -1. */
        const ptrdiff_t text_length = stop - 1 - element->empty - element->text;
        if (text_length <= 0) continue; /* "</>" */
        element->text_length = (size_t)text_length;
        /* Drops the space that "<A />" leaves before its slash. */
        while (element->text_length && element->text[element->text_length - 1] == ' ')
            element->text_length--;
        element->name = element->text;
        element->name_length = 0;
        while (element->name_length < element->text_length && element->name[element->name_length] != ' ')
            element->name_length++;
        if (element->name_length == 0) continue;
        return true;
    }
    return false;
}

/* Steps over whole key and value pairs, so a name occurring inside another value can't match. In
   Item Value="0A", asking for Value gives 0A with length 2. The value is returned as written, with
   entities not decoded. */
bool dlms_xml_attribute(const dlms_xml_element *element, const char *name, const char **value,
                        size_t *length) {
    const size_t name_length = strlen(name);
    const char *p = element->text + element->name_length;
    const char *stop = element->text + element->text_length;
    while (p < stop) {
        while (p < stop && *p == ' ')
            p++;
        const char *key = p;
        while (p < stop && *p != '=')
            p++;
        /* Anything but an equals sign followed by a quote ends the search, even if the wanted
           attribute comes later. */
        if (stop - p < 2 || p[1] != '"') return false;
        const bool match = (size_t)(p - key) == name_length && memcmp(key, name, name_length) == 0;
        const char *open = p + 2;
        const char *close = memchr(open, '"', (size_t)(stop - open));
        if (!close) return false;
        if (match) {
            *value = open;
            *length = (size_t)(close - open);
            return true;
        }
        p = close + 1;
    }
    return false;
}

bool dlms_xml_is(const dlms_xml_element *element, const char *name) {
    /* Comparing lengths first keeps memcmp within both names and stops a mere prefix from
       matching. */
    return strlen(name) == element->name_length && memcmp(element->name, name, element->name_length) == 0;
}

static int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

/* Zero digits give 0, not an error. After -1 for a bad character, out may already hold the bytes
   before it. */
int dlms_xml_hex(const char *digits, size_t length, unsigned char *out, size_t capacity) {
    if (length % 2 || length / 2 > capacity) return -1;
    for (size_t i = 0; i < length; i += 2) {
        const int high = hex_digit(digits[i]), low = hex_digit(digits[i + 1]);
        if (high < 0 || low < 0) return -1;
        /* "A7" becomes 10 << 4 | 7 = 167. */
        out[i / 2] = (unsigned char)(high << 4 | low);
    }
    return (int)(length / 2);
}
