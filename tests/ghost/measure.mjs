// Measures pages a running Ghost serves with the exported theme, in Debian's headless Chromium
// (the judges' pinned puppeteer-core), and checks what the design promises:
//   - at 1000 pixels the posts and profile blocks stand within 1 pixel of their designed boxes
//     (left, top, width and, where the design fixes it, height of the style sheet's rules);
//   - their text is opaque, only their background lets the picture through;
//   - at 390 pixels nothing scrolls sideways and the blocks follow the title picture, one
//     below the other.
// Nothing is fetched but from the page's own server on 127.0.0.1 (Ghost's pages also name
// scripts on a public CDN: those requests are refused).
//
// Usage: node measure.mjs [--screenshot FILE] http://127.0.0.1:PORT/PATH...
//   --screenshot: the first page at 1000 pixels, its first screen, as a PNG or JPEG (by name)
// Exit 0 as designed, 1 not, 2 a bad command line, 77 when Chromium or a package is missing.
import {
  closeBrowser,
  freshProfile,
  importPackage,
  launchChromium,
  requireChromium,
} from '../judges/judge_support.mjs';

const args = process.argv.slice(2);
let screenshot = null;
if (args[0] === '--screenshot') {
  screenshot = args[1];
  args.splice(0, 2);
}
if (args.length === 0 || !args.every((a) => /^http:\/\/127\.0\.0\.1:[0-9]+\//.test(a))) {
  console.error('usage: node measure.mjs [--screenshot FILE] http://127.0.0.1:PORT/PATH...');
  process.exit(2);
}
requireChromium();
const { default: puppeteer } = await importPackage('puppeteer-core');

// Runs in the page: the boxes, the designed boxes from the page's style sheets, what is not
// opaque in the blocks, and how far the page scrolls sideways.
function probe() {
  const designed = (selector) => {
    for (const sheet of document.styleSheets) {
      let rules;
      try {
        rules = sheet.cssRules;
      } catch {
        continue; // another origin's sheet
      }
      for (const rule of rules) {
        // Top-level rules only: the phone's column is a media rule of its own.
        if (rule instanceof CSSStyleRule && rule.selectorText === selector && rule.style.left) {
          return {
            left: parseFloat(rule.style.left),
            top: parseFloat(rule.style.top),
            width: parseFloat(rule.style.width),
            height: rule.style.height ? parseFloat(rule.style.height) : null,
          };
        }
      }
    }
    return null;
  };
  const box = (selector) => {
    const element = document.querySelector(selector);
    if (!element) {
      return null;
    }
    const r = element.getBoundingClientRect();
    return {
      left: r.left + scrollX,
      top: r.top + scrollY,
      width: r.width,
      height: r.height,
      bottom: r.bottom + scrollY,
    };
  };
  const alpha = (color) => {
    const m = /^rgba\([^,]+,[^,]+,[^,]+,\s*([0-9.]+)\)$/.exec(color);
    return m ? parseFloat(m[1]) : 1;
  };
  const translucent = [];
  for (const block of document.querySelectorAll('.pagimar-posts, .pagimar-perfil')) {
    if (getComputedStyle(block).opacity !== '1') {
      translucent.push(`${block.className} opacity ${getComputedStyle(block).opacity}`);
    }
    for (const element of block.querySelectorAll('*')) {
      const style = getComputedStyle(element);
      const hasText = [...element.childNodes].some(
        (n) => n.nodeType === Node.TEXT_NODE && n.textContent.trim() !== '',
      );
      if (style.opacity !== '1' || (hasText && alpha(style.color) < 1)) {
        translucent.push(`${element.tagName.toLowerCase()}.${element.className}: ` +
          `opacity ${style.opacity}, color ${style.color}`);
      }
    }
  }
  const root = document.documentElement;
  return {
    title: box('.pagimar-titulo'),
    posts: box('.pagimar-posts'),
    perfil: box('.pagimar-perfil'),
    designedPosts: designed('.pagimar-posts'),
    designedPerfil: designed('.pagimar-perfil'),
    translucent,
    sideways: Math.max(0, root.scrollWidth - root.clientWidth),
  };
}

const failures = [];
const fail = (text) => failures.push(text);
const near = (a, b) => Math.abs(a - b) <= 1;
const round = (n) => Math.round(n * 10) / 10;

const profile = await freshProfile();
let browser;
try {
  browser = await launchChromium(puppeteer, profile);
  for (const [index, address] of args.entries()) {
    const origin = new URL(address).origin;
    for (const width of [1000, 390]) {
      const page = await browser.newPage();
      await page.setCacheEnabled(false);
      await page.setRequestInterception(true);
      page.on('request', (request) =>
        request.url().startsWith(origin + '/') || request.url().startsWith('data:')
          ? request.continue()
          : request.abort('blockedbyclient'),
      );
      await page.setViewport({ width, height: 900 });
      const response = await page.goto(address, { waitUntil: 'load', timeout: 60_000 });
      const where = `${new URL(address).pathname} at ${width} px`;
      if (response?.status() !== 200) {
        fail(`${where}: status ${response?.status()}`);
        await page.close();
        continue;
      }
      const m = await page.evaluate(probe);
      for (const name of ['title', 'posts', 'perfil']) {
        if (!m[name]) {
          fail(`${where}: no .pagimar-${name === 'title' ? 'titulo' : name}`);
        }
      }
      if (!m.posts || !m.perfil || !m.title) {
        await page.close();
        continue;
      }
      for (const t of m.translucent) {
        fail(`${where}: not opaque: ${t}`);
      }
      if (width === 1000) {
        for (const [name, want] of [
          ['posts', m.designedPosts],
          ['perfil', m.designedPerfil],
        ]) {
          if (!want) {
            fail(`${where}: the style sheet places no .pagimar-${name}`);
            continue;
          }
          for (const side of ['left', 'top', 'width', 'height']) {
            if (want[side] !== null && !near(m[name][side], want[side])) {
              fail(`${where}: the ${name} block's ${side} is ${m[name][side]}, designed ${want[side]}`);
            }
          }
        }
        console.log(
          `${where}: posts block at ${round(m.posts.left)},${round(m.posts.top)} ` +
            `${round(m.posts.width)}x${round(m.posts.height)} (designed ${m.designedPosts?.left},` +
            `${m.designedPosts?.top} ${m.designedPosts?.width} wide); profile block at ` +
            `${round(m.perfil.left)},${round(m.perfil.top)} ${round(m.perfil.width)}x` +
            `${round(m.perfil.height)} (designed ${m.designedPerfil?.left},` +
            `${m.designedPerfil?.top} ${m.designedPerfil?.width} wide)`,
        );
        if (screenshot && index === 0) {
          await page.screenshot({ path: screenshot, quality: /\.jpe?g$/.test(screenshot) ? 80 : undefined });
          console.log(`${where}: screenshot in ${screenshot}`);
        }
      } else {
        if (m.sideways !== 0) {
          fail(`${where}: the page scrolls sideways by ${m.sideways} px`);
        }
        if (!(m.title.bottom <= m.posts.top + 1 && m.posts.bottom <= m.perfil.top + 1)) {
          fail(`${where}: the blocks do not follow the picture in a column: picture ends at ` +
            `${m.title.bottom}, posts ${m.posts.top} to ${m.posts.bottom}, profile at ${m.perfil.top}`);
        }
        console.log(`${where}: scrolls sideways by ${m.sideways} px; picture to ` +
          `${round(m.title.bottom)}, posts ${round(m.posts.top)}-${round(m.posts.bottom)}, ` +
          `profile from ${round(m.perfil.top)}`);
      }
      await page.close();
    }
  }
} finally {
  await closeBrowser(browser, profile);
}

for (const f of failures) {
  console.log(`FAIL: ${f}`);
}
process.exit(failures.length > 0 ? 1 : 0);
