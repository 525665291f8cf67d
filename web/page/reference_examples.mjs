// SPDX-License-Identifier: MIT
// The examples of docs/xml-reference.md: each fenced ```xml block followed (blank lines between
// allowed) by a ```hex block, named by the heading above it, under the section (## heading) it
// belongs to. The XML lines are joined by CR LF, as PduToXml writes them.
export function referenceExamples(markdown) {
    const lines = markdown.split(/\r?\n/);
    const examples = [];
    let section = '', heading = '';
    const block = start => {
        let end = start;
        while (end < lines.length && lines[end] !== '```') end++;
        return {body: lines.slice(start, end), next: end + 1};
    };
    for (let i = 0; i < lines.length; i++) {
        const line = lines[i];
        if (line.startsWith('## ')) section = heading = line.slice(3).trim();
        else if (line.startsWith('#')) heading = line.replace(/^#+/, '').trim();
        if (line !== '```xml') continue;
        const xml = block(i + 1);
        let j = xml.next;
        while (j < lines.length && !lines[j].trim()) j++;
        if (lines[j] !== '```hex') continue;
        const hex = block(j + 1);
        examples.push({section, name: heading.replace(/[`*]/g, ''), xml: xml.body.join('\r\n'),
                       hex: hex.body.join(' ').replace(/\s+/g, ' ').trim()});
        i = hex.next - 1;
    }
    return examples;
}
