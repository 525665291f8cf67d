// SPDX-License-Identifier: MIT
// The page in a real browser: Debian's chromium, headless, driven by puppeteer-core over the DevTools
// protocol, opening build-web/index.html from file:// with no network. Typing in either pane converts,
// a failure is marked where it arose, a #pdu= link opens decoded, explain, decipher, cipher and key
// wrap show their text, nothing is requested but the page itself, and screenshots are kept in
// build-web/artifacts/.
import assert from 'node:assert/strict';
import {mkdirSync, mkdtempSync, rmSync} from 'node:fs';
import {createRequire} from 'node:module';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {after, before, test} from 'node:test';
import {pathToFileURL} from 'node:url';

import {bytesHex, dlms, hexBytes, webDir} from './support.mjs';

const puppeteer = createRequire(join(webDir, 'test-deps', 'package.json'))('puppeteer-core');
const pageUrl = pathToFileURL(join(webDir, 'index.html')).href;
const artifacts = join(webDir, 'artifacts');
const keys = {title: '4D4D4D0000BC614E', ek: '000102030405060708090A0B0C0D0E0F', ak: 'D0D1D2D3D4D5D6D7D8D9DADBDCDDDEDF'};
const getRequest = 'C001C100080000010000FF0200';

let browser, profile;
const requests = [], problems = [];

before(async () => {
    profile = mkdtempSync(join(tmpdir(), 'dlms-web-chromium-'));
    mkdirSync(artifacts, {recursive: true});
    const args = ['--disable-background-networking', '--disable-component-update', '--disable-sync',
                  '--no-first-run', '--disable-gpu', `--user-data-dir=${profile}`];
    if (process.getuid?.() === 0) args.push('--no-sandbox');   // chromium's sandbox refuses root
    browser = await puppeteer.launch({executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
                                      headless: true, args, userDataDir: profile});
});

after(async () => {
    await browser?.close();
    if (profile) rmSync(profile, {recursive: true, force: true});
});

// A fresh tab on the page (with a fragment), ready once the module has started.
async function open(fragment = '', viewport = {width: 1280, height: 900}) {
    const page = await browser.newPage();
    await page.setViewport(viewport);
    page.on('request', request => requests.push(request.url()));
    page.on('console', message => { if (message.type() === 'error') problems.push(message.text()); });
    page.on('pageerror', error => problems.push(String(error)));
    await page.goto(pageUrl + fragment);
    await page.waitForSelector('html[data-ready="true"]', {timeout: 20000});
    return page;
}

const value = (page, id) => page.$eval(`#${id}`, element => element.value);
const text = (page, selector) => page.$eval(selector, element => element.textContent);

async function typeInto(page, id, input) {
    await page.$eval(`#${id}`, element => { element.value = ''; });
    await page.focus(`#${id}`);
    await page.keyboard.type(input);
}

test('a #pdu= link opens decoded from file://', async () => {
    const page = await open(`#pdu=${getRequest}`);
    assert.equal(await value(page, 'xml'), dlms.pduToXml(hexBytes(getRequest)).replace(/\r\n/g, '\n'));
    await page.screenshot({path: join(artifacts, 'page.png')});
    await page.close();
});

test('a #xml= link opens converted', async () => {
    const page = await open(`#xml=${encodeURIComponent('<Data><Unsigned Value="05" /></Data>')}`);
    assert.equal(await value(page, 'pdu'), 'FF 11 05');
    await page.close();
});

test('typing XML converts to hex, typing hex converts to XML', async () => {
    const page = await open();
    await typeInto(page, 'xml', '<Data><Structure Qty="02"><Unsigned Value="05" /><OctetString Value="0102" /></Structure></Data>');
    assert.equal(await value(page, 'pdu'), 'FF 02 02 11 05 09 02 01 02');
    await typeInto(page, 'pdu', 'c0 01 c1 00 08 00 00 01 00 00 ff 02 00');
    assert.equal(await value(page, 'xml'), dlms.pduToXml(hexBytes(getRequest)).replace(/\r\n/g, '\n'));
    assert.match(await text(page, '#pdu-status'), /13 bytes/);
    await page.close();
});

test('a failure is shown with its text and marked at its position', async () => {
    const page = await open();
    const xml = '<Data><Long Value="FE" /></Data>';
    await typeInto(page, 'xml', xml);
    assert.match(await text(page, '#xml-status'), /T_Integer16: Illegal data size\nat line 1, column 26/);
    // the mark stands at character 25 of the text, where the converter stopped reading
    const [before, marked] = await page.$eval('#xml-backdrop', b => [b.firstChild.textContent, b.querySelector('mark').textContent]);
    assert.equal(before, xml.slice(0, 25));
    assert.equal(marked, xml[25]);
    // in the hex pane the last byte read, at which reading failed, is marked
    await typeInto(page, 'pdu', 'FF 02 02 11 05 08 00');
    assert.match(await text(page, '#pdu-status'), /T_Data : illegal Tag 8\nafter 6 of 7 bytes/);
    assert.equal(await page.$eval('#pdu-backdrop mark', m => m.textContent), '08');
    await page.screenshot({path: join(artifacts, 'page-error.png')});
    await page.close();
});

test('explain shows the notes of dlms explain', async () => {
    const page = await open('#pdu=FF0202090C07EA010104000F0000800000060000007B');
    await page.click('#explain-box summary');
    await page.waitForFunction(() => document.getElementById('explain').textContent !== '');
    const shown = await text(page, '#explain');
    assert.match(shown, /<OctetString Value="07EA010104000F0000800000" \/> <!-- date-time 2026-01-01, Thursday 00:15:00\.00, deviation not specified, status 00 -->/);
    assert.match(shown, /<DoubleLongUnsigned Value="0000007B" \/> <!-- 123 -->/);
    await page.close();
});

async function fillKeys(page) {
    await page.click('#cipher-box summary');
    for (const [id, v] of [['systitle', keys.title], ['ek', keys.ek], ['ak', keys.ak]]) await page.type(`#${id}`, v);
}

test('decipher opens a glo-ciphered APDU and shows its XML; cipher gives the same frame', async () => {
    const title = hexBytes(keys.title), apdu = hexBytes(getRequest);
    const frame = dlms.protect(apdu, title, keys.ek, keys.ak, {invocationCounter: 42});
    const ciphered = dlms.wrapCiphered('glo', apdu, frame);
    const page = await open(`#pdu=${bytesHex(ciphered)}`);
    assert.match(await value(page, 'xml'), /^<glo_GetRequest Value="300000002A/);
    await fillKeys(page);
    await page.click('#decipher');
    const shown = await text(page, '#decipher-result');
    assert.match(shown, /Deciphered APDU \(13 bytes\):C0 01 C1 00 08 00 00 01 00 00 FF 02 00<GetRequest>/);
    assert.match(shown, /<InstanceId Value="0000010000FF" \/>/);
    await page.screenshot({path: join(artifacts, 'page-decipher.png'), fullPage: true});

    await page.$eval('#pdu', element => { element.value = ''; });
    await typeInto(page, 'pdu', getRequest);
    await page.$eval('#ic', element => { element.value = '42'; });
    await page.click('#cipher');
    assert.match(await text(page, '#cipher-result'), new RegExp(`Ciphered APDU \\(${ciphered.length} bytes\\):` +
                 bytesHex(ciphered).replace(/(..)(?!$)/g, '$1 ')));
    // a wrong key is refused with ferrule's text
    await page.$eval('#ak', element => { element.value = '00000000000000000000000000000000'; });
    await page.$eval('#pdu', (element, hex) => { element.value = hex; element.dispatchEvent(new Event('input')); },
                     bytesHex(ciphered));
    await page.click('#decipher');
    assert.equal(await text(page, '#decipher-result'), 'Deciphering FAILED');
    await page.close();
});

test('key wrap shows the RFC 3394 result', async () => {
    const page = await open();
    await page.click('#wrap-box summary');
    await page.type('#kek', '000102030405060708090A0B0C0D0E0F');
    await page.type('#key', '00112233445566778899AABBCCDDEEFF');
    await page.keyboard.press('Tab');
    await page.keyboard.press('Enter');   // the button, reached by keyboard
    assert.match(await text(page, '#wrap-result'), /1FA68B0A8112B447AEF34BD8FB5A7B829D3E862371D2CFE5/);
    await page.close();
});

test('the examples of the XML reference load from the list', async () => {
    const page = await open();
    const options = await page.$$eval('#examples option', list => list.length);
    assert.ok(options > 80, `${options} examples`);
    const aarq = await page.$$eval('#examples option', list => list.find(o => o.textContent.includes('AARQ')).value);
    await page.select('#examples', aarq);
    assert.match(await value(page, 'xml'), /^<AssociationRequest>/);
    await page.close();
});

test('the page reads well at phone width', async () => {
    const page = await open(`#pdu=${getRequest}`, {width: 390, height: 844, isMobile: true, deviceScaleFactor: 2});
    const widths = await page.evaluate(() => [document.documentElement.scrollWidth, window.innerWidth]);
    assert.ok(widths[0] <= widths[1], `no sideways scrolling: ${widths}`);
    await page.screenshot({path: join(artifacts, 'page-phone.png')});
    await page.close();
});

test('the policy forbids requests, and none but the page itself was made', async () => {
    const page = await open();
    const outcome = await page.evaluate(() => fetch('http://127.0.0.1:9/').then(() => 'fetched', e => e.name));
    assert.equal(outcome, 'TypeError');
    await page.close();
    assert.deepEqual([...new Set(requests.map(url => url.replace(/#.*$/, '')))], [pageUrl]);
    const unexpected = problems.filter(p => !/Content Security Policy|127\.0\.0\.1:9|Failed to fetch/.test(p));
    assert.deepEqual(unexpected, []);
});
