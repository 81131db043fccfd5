// axe-core in Debian's headless Chromium on an exported site served on 127.0.0.1, at a desktop
// width (1280 px) and a phone's (375 px). Prints the violations per width; fails on any,
// keeping axe's results in OUTPUT_FOLDER.
//
// Usage: node axe_check.mjs SITE_FOLDER OUTPUT_FOLDER
//        node axe_check.mjs --url http://127.0.0.1:PORT/PATH OUTPUT_FOLDER   (a page a test serves)
// Exit 0 clean, 1 violations, 77 when Chromium or a package is not installed.
import {
  closeBrowser,
  freshProfile,
  importPackage,
  launchChromium,
  keep,
  parseArguments,
  requireChromium,
} from './judge_support.mjs';
import { serveFolder } from './site_server.mjs';

const kWidths = [
  { width: 1280, height: 900, isMobile: false, deviceScaleFactor: 1 },
  { width: 375, height: 812, isMobile: true, hasTouch: true, deviceScaleFactor: 2 },
];

// A page another test serves on loopback (the real WordPress), or an exported folder served here.
const byAddress = process.argv[2] === '--url';
if (byAddress) {
  process.argv.splice(2, 1);
}
const address = byAddress ? process.argv[2] : null;
if (byAddress && !/^http:\/\/127\.0\.0\.1:[0-9]+\//.test(address ?? '')) {
  console.error('axe_check.mjs: --url takes an address on 127.0.0.1');
  process.exit(2);
}
const { site, out } = byAddress
  ? { site: null, out: process.argv[3] }
  : parseArguments('axe_check.mjs');
requireChromium();
const { default: puppeteer } = await importPackage('puppeteer-core');
const { default: axe } = await importPackage('axe-core');

const server = byAddress ? null : await serveFolder(site);
const pageAddress = byAddress ? address : `${server.origin}/index.html`;
const profile = await freshProfile();
let browser;
const results = {};
try {
  browser = await launchChromium(puppeteer, profile);
  for (const viewport of kWidths) {
    const page = await browser.newPage();
    await page.setViewport(viewport);
    await page.goto(pageAddress, { waitUntil: 'load', timeout: 60_000 });
    await page.addScriptTag({ content: axe.source });
    results[viewport.width] = await page.evaluate(() =>
      window.axe.run(document, { resultTypes: ['violations'] }),
    );
    await page.close();
  }
} finally {
  await closeBrowser(browser, profile);
  await server?.close();
}

let failed = false;
for (const { width } of kWidths) {
  const violations = results[width].violations;
  const nodes = violations.reduce((sum, v) => sum + v.nodes.length, 0);
  console.log(`axe ${width}px: ${violations.length} violations (${nodes} elements)`);
  for (const v of violations) {
    console.log(`  ${v.id} (${v.impact}): ${v.help}`);
    for (const node of v.nodes.slice(0, 3)) {
      console.log(`    ${node.target.join(' ')}`);
    }
  }
  failed ||= violations.length > 0;
}
if (failed) {
  await keep(out, { 'axe.json': JSON.stringify(results, null, 2) });
  process.exit(1);
}
