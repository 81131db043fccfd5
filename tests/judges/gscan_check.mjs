// gscan, Ghost's own theme checker (npm gscan, the rules of Ghost 5.x), on an exported Ghost
// theme zip. Prints what it found; fails on any error or warning (its recommendations are
// printed, not counted), keeping gscan's whole result as JSON in OUTPUT_FOLDER.
//
// Usage: node gscan_check.mjs THEME_ZIP OUTPUT_FOLDER
// Exit 0 clean, 1 errors or warnings, 77 when the package is not installed.
import { existsSync, rmSync } from 'node:fs';
import path from 'node:path';
import { importPackage, keep } from './judge_support.mjs';

const [zip, outArgument] = process.argv.slice(2);
if (!zip || !outArgument) {
  console.error('usage: node gscan_check.mjs THEME_ZIP OUTPUT_FOLDER');
  process.exit(2);
}
if (!existsSync(zip)) {
  console.error(`gscan_check.mjs: no ${zip}`);
  process.exit(1);
}
const out = path.resolve(outArgument);
// The output of an earlier failed run would tell of a theme that is no longer there.
rmSync(out, { recursive: true, force: true });

const { default: gscan } = await importPackage('gscan');
const options = { checkVersion: 'v5' };
const theme = gscan.format(await gscan.checkZip(path.resolve(zip), options), options);
const { error: errors, warning: warnings, recommendation: recommendations } = theme.results;

// The rules are written in HTML for Ghost's admin.
const plain = (html) => html.replace(/<[^>]*>/g, '').replace(/&lt;/g, '<').replace(/&amp;/g, '&');
console.log(
  `gscan ${theme.checkedVersion}: ${errors.length} errors, ${warnings.length} warnings, ` +
    `${recommendations.length} recommendations in ${path.basename(zip)} (theme ${theme.name})`,
);
for (const [level, rules] of [
  ['error', errors],
  ['warning', warnings],
  ['recommendation', recommendations],
]) {
  for (const rule of rules) {
    const files = (rule.failures ?? []).map((f) => f.ref + (f.message ? ` (${f.message})` : ''));
    console.log(`  ${level} ${rule.code}: ${plain(rule.rule)} [${files.join(', ')}]`);
  }
}
if (errors.length + warnings.length > 0) {
  await keep(out, { 'gscan.json': JSON.stringify(theme.results, null, 2) });
  process.exit(1);
}
