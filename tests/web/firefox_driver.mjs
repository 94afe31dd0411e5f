// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

// Drives Debian's Firefox ESR for the browser tests (tests/web/browser.py),
// over WebDriver BiDi with puppeteer-core, which downloads no browser of its
// own. One JSON command a line on standard input, one JSON answer a line on
// standard output:
//   {"goto": URL}  {"reload": true}  {"eval": BODY, "args": [...]}
//   {"keys": [NAME, ...]}  {"chord": [MODIFIER, NAME]}  {"screenshot": PATH}
//   {"quit": true}
// BODY is a function body as WebDriver's execute_script takes it (`return`
// gives the answer); NAME a key as puppeteer names it ("ArrowRight", "a").
// Usage: node firefox_driver.mjs NODE_MODULES PROFILE WIDTH HEIGHT LANGUAGE
import { createInterface } from 'node:readline';
import { pathToFileURL } from 'node:url';
import path from 'node:path';

const [modules, profile, width, height, language, blockStorage] = process.argv.slice(2);
const { default: puppeteer } = await import(
  pathToFileURL(path.join(modules, 'puppeteer-core', 'lib', 'esm', 'puppeteer', 'puppeteer-core.js')).href);

const prefs = {
  'intl.accept_languages': language,
  'intl.locale.requested': language,
  // Nothing that reaches outside this machine.
  'app.update.enabled': false,
  'browser.shell.checkDefaultBrowser': false,
  'datareporting.policy.dataSubmissionEnabled': false,
  'network.captive-portal-service.enabled': false,
  'extensions.update.enabled': false,
};
// Every site's storage refused, as a player may set it.
if (blockStorage === 'block-storage') prefs['network.cookie.cookieBehavior'] = 2;

const browser = await puppeteer.launch({
  browser: 'firefox',
  executablePath: process.env.KINGSGATE_FIREFOX || '/usr/bin/firefox-esr',
  headless: true,
  userDataDir: profile,
  extraPrefsFirefox: prefs,
  defaultViewport: { width: Number(width), height: Number(height) },
});
const page = await browser.newPage();

async function run(command) {
  if ('goto' in command) await page.goto(command.goto);
  else if ('reload' in command) await page.reload();
  else if ('eval' in command) {
    // eslint-disable-next-line no-new-func
    return page.evaluate((body, args) => new Function(body)(...args), command.eval, command.args || []);
  } else if ('keys' in command) {
    for (const key of command.keys) await page.keyboard.press(key);
  } else if ('chord' in command) {
    const [modifier, key] = command.chord;
    await page.keyboard.down(modifier);
    await page.keyboard.press(key);
    await page.keyboard.up(modifier);
  } else if ('screenshot' in command) await page.screenshot({ path: command.screenshot });
  else if ('quit' in command) {
    await browser.close();
    process.exit(0);
  }
  return null;
}

const lines = createInterface({ input: process.stdin });
for await (const line of lines) {
  let answer;
  try {
    answer = { value: (await run(JSON.parse(line))) ?? null };
  } catch (error) {
    answer = { error: String(error && error.message ? error.message : error) };
  }
  process.stdout.write(`${JSON.stringify(answer)}\n`);
}
await browser.close();
