// What the judges share: their command line, skipping when a tool is not installed, Debian's
// Chromium with its flags and a fresh profile, and keeping the full output of a failed run.
import { existsSync, rmSync } from 'node:fs';
import { mkdir, mkdtemp, rm, writeFile } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';

export const kSkipped = 77; // ctest's SKIP_RETURN_CODE for the judges
export const kChromium = '/usr/bin/chromium';
export const here = path.dirname(new URL(import.meta.url).pathname);

export const kChromiumFlags = [
  '--headless=new',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--disable-dev-shm-usage',
  // Chromium refuses to start its sandbox as root, which is how the tests and CI run.
  ...(process.getuid() === 0 ? ['--no-sandbox'] : []),
];

// Usage: node JUDGE.mjs SITE_FOLDER OUTPUT_FOLDER. Returns { site, out }.
export function parseArguments(name) {
  const [site, out] = process.argv.slice(2);
  if (!site || !out) {
    console.error(`usage: node ${name} SITE_FOLDER OUTPUT_FOLDER`);
    process.exit(2);
  }
  if (!existsSync(path.join(site, 'index.html'))) {
    console.error(`${name}: no index.html in ${site}`);
    process.exit(1);
  }
  // The output of an earlier failed run would tell of a page that is no longer there.
  rmSync(out, { recursive: true, force: true });
  return { site: path.resolve(site), out: path.resolve(out) };
}

export function skip(what) {
  console.log(`SKIPPED: ${what}`);
  process.exit(kSkipped);
}

// The pinned packages, installed by scripts/install-deps.sh (npm ci in tests/judges).
export async function importPackage(name) {
  try {
    return await import(name);
  } catch (error) {
    if (error.code === 'ERR_MODULE_NOT_FOUND') {
      skip(`the npm package ${name} is not installed (scripts/install-deps.sh runs npm ci)`);
    }
    throw error;
  }
}

export function requireChromium() {
  if (!existsSync(kChromium)) {
    skip('Chromium (Debian package chromium) is not installed');
  }
}

// A new, empty profile for one browser; remove() deletes it.
export async function freshProfile() {
  const folder = await mkdtemp(path.join(os.tmpdir(), 'pagimar-judge-'));
  return { folder, remove: () => rm(folder, { recursive: true, force: true }) };
}

// Debian's Chromium through puppeteer (the package, from importPackage), with the judges' flags
// and a profile of its own (freshProfile).
export function launchChromium(puppeteer, profile) {
  return puppeteer.launch({
    executablePath: kChromium,
    headless: true,
    args: kChromiumFlags,
    userDataDir: profile.folder,
    timeout: 60_000,
  });
}

// Closes a browser that puppeteer launched and deletes its profile (freshProfile). The browser
// is stopped by its process id when closing it over the protocol failed.
export async function closeBrowser(browser, profile) {
  const process_ = browser?.process();
  await browser?.close().catch(() => {});
  if (process_ && process_.exitCode === null) {
    process_.kill('SIGKILL');
  }
  await profile.remove();
}

// Writes the judge's whole output into OUTPUT_FOLDER, for a failed run.
export async function keep(out, files) {
  await mkdir(out, { recursive: true });
  for (const [name, content] of Object.entries(files)) {
    await writeFile(path.join(out, name), content);
  }
  console.log(`full output kept in ${out}`);
}
