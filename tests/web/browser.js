// Debian's Chromium, headless, driven by puppeteer-core: found on PATH (or
// through VELM_CHROMIUM), with a fresh empty profile, nothing downloaded.
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const puppeteer = require("puppeteer-core");

// The browser itself, not Debian's /usr/bin/chromium wrapper script (which
// some shells cannot run): the wrapper's target beside it on PATH.
function findChromium() {
  if (process.env.VELM_CHROMIUM) return process.env.VELM_CHROMIUM;
  for (const dir of (process.env.PATH || "").split(path.delimiter)) {
    for (const name of ["chromium", "chromium-browser"]) {
      const candidate = path.join(dir, name);
      if (!fs.existsSync(candidate)) continue;
      const real = path.join(path.dirname(fs.realpathSync(candidate)), "..", "lib", "chromium", "chromium");
      if (fs.existsSync(real)) return path.resolve(real);
      return candidate;
    }
  }
  return null;
}

async function launch() {
  const executablePath = findChromium();
  if (!executablePath) throw new Error("no chromium on PATH (set VELM_CHROMIUM)");
  const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), "velm-chromium-"));
  const args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", `--user-data-dir=${userDataDir}`];
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({executablePath, args, headless: true, userDataDir, pipe: true});
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(userDataDir, {recursive: true, force: true});
  };
  return browser;
}

module.exports = {findChromium, launch};
