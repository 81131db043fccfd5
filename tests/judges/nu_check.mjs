// The Nu HTML Checker (npm vnu-jar, run with Debian's Java) on every page and style sheet of an
// exported site. Prints the counts; fails on any error or warning, keeping the checker's JSON
// in OUTPUT_FOLDER.
//
// Usage: node nu_check.mjs SITE_FOLDER OUTPUT_FOLDER
// Exit 0 clean, 1 errors or warnings, 77 when Java or the package is not installed.
import { spawnSync } from 'node:child_process';
import { existsSync, readdirSync } from 'node:fs';
import path from 'node:path';
import { here, keep, parseArguments, skip } from './judge_support.mjs';

const { site, out } = parseArguments('nu_check.mjs');
const jar = path.join(here, 'node_modules', 'vnu-jar', 'build', 'dist', 'vnu.jar');
if (!existsSync(jar)) {
  skip('the npm package vnu-jar is not installed (scripts/install-deps.sh runs npm ci)');
}
if (spawnSync('java', ['-version']).error) {
  skip('Java (Debian package default-jre-headless) is not installed');
}

const files = readdirSync(site, { recursive: true })
  .filter((name) => /\.(html|css)$/.test(name))
  .map((name) => path.join(site, name))
  .sort();
const run = spawnSync(
  'java',
  ['-jar', jar, '--also-check-css', '--format', 'json', '--exit-zero-always', ...files],
  { encoding: 'utf8', maxBuffer: 64 << 20, timeout: 120_000 },
);
if (run.error || run.status !== 0) {
  console.error(`the checker did not run: ${run.error ?? run.stderr}`);
  process.exit(1);
}

let messages;
try {
  ({ messages } = JSON.parse(run.stderr));
} catch {
  console.error(`the checker's output is not JSON:\n${run.stderr.slice(0, 2000)}`);
  process.exit(1);
}
// "non-document-error" is a file the checker could not read: as bad as an error in it.
const errors = messages.filter((m) => m.type === 'error' || m.type === 'non-document-error');
const warnings = messages.filter((m) => m.type === 'info' && m.subType === 'warning');
console.log(`nu: ${errors.length} errors, ${warnings.length} warnings in ${files.length} files`);
for (const m of [...errors, ...warnings]) {
  const where = `${path.relative(site, new URL(m.url).pathname)}:${m.lastLine ?? '?'}`;
  console.log(`  ${m.type === 'info' ? 'warning' : 'error'} ${where}: ${m.message}`);
}
if (errors.length + warnings.length > 0) {
  await keep(out, { 'nu.json': run.stderr });
  process.exit(1);
}
