// Lighthouse 12 in Debian's headless Chromium on an exported site served on 127.0.0.1, as a
// desktop and as a phone (Lighthouse's own settings for each, simulated throttling included).
// Prints the four scores per form factor and the audits that cost points; fails unless
// accessibility, best practices and SEO are 100 and performance at least 95 on both, keeping
// the reports in OUTPUT_FOLDER.
//
// Usage: node lighthouse_check.mjs SITE_FOLDER OUTPUT_FOLDER [desktop|mobile]
// (both form factors when none is named). Exit 0 all met, 1 a score below its mark, 77 when Chromium or a package is not installed.
import {
  freshProfile,
  importPackage,
  kChromium,
  kChromiumFlags,
  keep,
  parseArguments,
  requireChromium,
} from './judge_support.mjs';
import { serveFolder } from './site_server.mjs';

const kMinimum = { performance: 95, accessibility: 100, 'best-practices': 100, seo: 100 };
// Performance is timed on a shared machine, so a busy moment can cost it points: a form
// factor whose only shortfall is performance is measured again, at most this many times in all.
const kPerformanceTries = 3;

const { site, out } = parseArguments('lighthouse_check.mjs');
const only = process.argv[4];
if (only !== undefined && only !== 'desktop' && only !== 'mobile') {
  console.error(`unknown form factor: ${only} (desktop or mobile)`);
  process.exit(2);
}
requireChromium();
const { default: lighthouse, desktopConfig } = await importPackage('lighthouse');
const chromeLauncher = await importPackage('chrome-launcher');

const server = await serveFolder(site);
const profile = await freshProfile();
let chrome;
const reports = {};
let failed = false;

function scoresOf(lhr) {
  return Object.fromEntries(
    Object.keys(kMinimum).map((id) => [id, Math.round((lhr.categories[id]?.score ?? 0) * 100)]),
  );
}

// The audits of a category that cost it points, worst first.
function shortfalls(lhr, category) {
  return lhr.categories[category].auditRefs
    .filter((ref) => ref.weight > 0)
    .map((ref) => lhr.audits[ref.id])
    .filter((audit) => audit.score !== null && audit.score < 1)
    .sort((a, b) => a.score - b.score)
    .map((audit) => `${audit.id} ${Math.round(audit.score * 100)}`);
}

try {
  chrome = await chromeLauncher.launch({
    chromePath: kChromium,
    chromeFlags: kChromiumFlags,
    userDataDir: profile.folder,
    logLevel: 'silent',
  });
  const url = `${server.origin}/index.html`;
  const formFactors = [
    ['desktop', desktopConfig],
    ['mobile', undefined],
  ].filter(([formFactor]) => only === undefined || formFactor === only);
  for (const [formFactor, config] of formFactors) {
    // A first load that is not judged: a browser's first page pays for its own start (its
    // caches, its processes), which is no cost of the page's.
    await lighthouse(
      url,
      { port: chrome.port, logLevel: 'error', onlyAudits: ['first-contentful-paint'] },
      config,
    );
    for (let attempt = 1; attempt <= kPerformanceTries; ++attempt) {
      const result = await lighthouse(
        url,
        { port: chrome.port, output: 'json', logLevel: 'error', onlyCategories: Object.keys(kMinimum) },
        config,
      );
      const lhr = result.lhr;
      reports[`lighthouse-${formFactor}-${attempt}.json`] = result.report;
      const scores = scoresOf(lhr);
      const low = Object.keys(kMinimum).filter((id) => scores[id] < kMinimum[id]);
      console.log(
        `lighthouse ${formFactor}: ` +
          Object.entries(scores)
            .map(([id, score]) => `${id} ${score}`)
            .join(', ') +
          (attempt > 1 ? ` (try ${attempt})` : ''),
      );
      for (const id of Object.keys(kMinimum)) {
        const lost = shortfalls(lhr, id);
        if (lost.length > 0) {
          console.log(`  ${id}: ${lost.join(', ')}`);
        }
      }
      if (lhr.runtimeError) {
        console.log(`  runtime error: ${lhr.runtimeError.code} ${lhr.runtimeError.message}`);
      }
      const onlyPerformance = low.length === 1 && low[0] === 'performance';
      if (low.length === 0 || !onlyPerformance || attempt === kPerformanceTries) {
        failed ||= low.length > 0 || Boolean(lhr.runtimeError);
        break;
      }
    }
  }
} finally {
  // chrome-launcher stops the browser by its process id.
  await chrome?.kill();
  await server.close();
  await profile.remove();
}

if (failed) {
  await keep(out, { ...reports, 'requests.txt': server.requests.join('\n') + '\n' });
  process.exit(1);
}
