// SPDX-License-Identifier: MIT
// Writes the page: one self-contained HTML file with the styles, the Emscripten glue, the binding and
// the page's script inline, the WebAssembly bytes and the reference's examples as data blocks, and a
// Content-Security-Policy that allows exactly these two scripts (by hash), this style sheet and the
// compilation of WebAssembly, and nothing that loads from anywhere.
//
//   node web/build_page.mjs GLUE WASM REFERENCE.md OUT.html
import {createHash} from 'node:crypto';
import {readFileSync, writeFileSync} from 'node:fs';
import {referenceExamples} from './page/reference_examples.mjs';

const [glueFile, wasmFile, referenceFile, outFile] = process.argv.slice(2);
if (!outFile) {
    console.error('usage: node web/build_page.mjs GLUE WASM REFERENCE.md OUT.html');
    process.exit(2);
}
const here = new URL('.', import.meta.url);
const read = name => readFileSync(new URL(name, here), 'utf8');

// The page's module is the binding followed by the page's script, whose one import is the binding.
const pageScript = read('page/page.mjs');
const bindingImport = /^import \{[^}]*\} from '\.\.\/binding\.mjs';\n/m;
if (!bindingImport.test(pageScript) || /^import /m.test(pageScript.replace(bindingImport, '')))
    throw new Error('page.mjs must import from ../binding.mjs alone');
const binding = read('binding.mjs');
if (/^import /m.test(binding)) throw new Error('binding.mjs must import nothing');
const moduleScript = `${binding}\n${pageScript.replace(bindingImport, '')}`;
const glue = readFileSync(glueFile, 'utf8');

const examples = referenceExamples(readFileSync(referenceFile, 'utf8'));
if (examples.length < 50) throw new Error(`only ${examples.length} examples found in ${referenceFile}`);

const style = read('page/page.css');
for (const [name, text] of [['glue', glue], ['module', moduleScript], ['style', style]])
    if (/<\/(script|style)/i.test(text)) throw new Error(`the ${name} text holds a closing tag`);

const hash = text => `'sha256-${createHash('sha256').update(text, 'utf8').digest('base64')}'`;
const csp = ["default-src 'none'", `script-src ${hash(glue)} ${hash(moduleScript)} 'wasm-unsafe-eval'`,
             `style-src ${hash(style)}`, "img-src 'none'", "connect-src 'none'", "base-uri 'none'",
             "form-action 'none'"].join('; ');

const parts = {
    CSP: csp,
    STYLE: style,
    GLUE: glue,
    SCRIPT: moduleScript,
    WASM: readFileSync(wasmFile).toString('base64'),
    EXAMPLES: JSON.stringify(examples).replace(/</g, '\\u003c'),
};
const page = read('page/index.html').replace(/@([A-Z]+)@/g, (whole, name) => {
    if (!(name in parts)) throw new Error(`unknown placeholder ${whole}`);
    return parts[name];
});
writeFileSync(outFile, page);
console.log(`${outFile}: ${page.length} bytes, ${examples.length} examples`);
