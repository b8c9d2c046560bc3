// The page's speed in headless Chromium, measured (not a test with limits):
// the navigation to the first screen from a local server, one evaluation of
// the default design beside the native benchmark's, Optimize Q on two
// parameters as the user starts it (the click to the redrawn screen), and
// the page's size gzipped. Goals: under 300 ms, within 1.6 times native,
// under 20 ms, under 300 KB.
//   node measure.js BUILD_WEB NATIVE_EVALUATION_NS
"use strict";
const fs = require("fs");
const path = require("path");
const zlib = require("zlib");
const {launch} = require("./browser.js");
const {serve, idle, runStep, cellPoint} = require("./page.js");

const [buildWeb, nativeNsText] = process.argv.slice(2);
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

(async () => {
  const server = await serve(buildWeb);
  const browser = await launch();
  const report = [];
  try {
    const firstScreens = [], coldOptimizations = [], warmOptimizations = [];
    let warmedUpFirst = 0;
    for (let i = 0; i < 11; ++i) {
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      await page.goto(`${server.url}/velm_page.html?seed=${i + 1}`);
      await idle(page);
      firstScreens.push(await page.evaluate(() => Module.velmFirstScreenMs));
      // Turns and coil length marked, then the click on Optimize Q timed
      // from the press to the screen drawn after the run: once on the fresh
      // page (as soon as the steps allow, a fraction of a second after the
      // first screen; the page's warm-up searches, noted, may have run by
      // then), once more after marking the two again.
      for (const times of [coldOptimizations, warmOptimizations]) {
        await runStep(page, "click right 20 11");
        await runStep(page, "click right 20 14");
        const p = await cellPoint(page, 30, 17);
        await page.mouse.move(p.x, p.y);
        await idle(page);
        const bar = await page.evaluate(() => Module.velmScreen.rows[17].trim());
        if (bar !== "Optimize Q") throw new Error(`the action bar offers "${bar}", not Optimize Q`);
        if (times === coldOptimizations && await page.evaluate(() => Module.velmWarmUpsLeft === 0)) ++warmedUpFirst;
        times.push(await page.evaluate((x, y) => new Promise((resolve) => {
          const canvas = document.getElementById("screen");
          const start = performance.now();
          Module.velmScreenShown = () => {
            Module.velmScreenShown = null;
            resolve(performance.now() - start);
          };
          canvas.dispatchEvent(new MouseEvent("mousedown", {button: 0, clientX: x, clientY: y, bubbles: true}));
        }), p.x, p.y));
        await page.evaluate((x, y) => window.dispatchEvent(new MouseEvent("mouseup", {button: 0, clientX: x, clientY: y})), p.x, p.y);
        await idle(page);
      }
      if (i === 0) {
        // The fastest of five runs of 20,000, as the native benchmark's
        // repetitions are, on a machine others may share.
        const runs = [];
        for (let r = 0; r < 5; ++r)
          runs.push(Number(await page.evaluate(() => Module.velmRequest("evaluation-ns", [20000]).text())));
        const ns = Math.min(...runs);
        const native = Number(nativeNsText);
        report.push(`one evaluation of the default design: ${(ns / 1000).toFixed(2)} us in Chromium, ` +
                    `${(native / 1000).toFixed(2)} us native: ${(ns / native).toFixed(2)} times (goal: within 1.6)`);
      }
      await context.close();
    }
    report.unshift(`navigation to the first screen, from 127.0.0.1: median ${median(firstScreens).toFixed(0)} ms of 11 ` +
                   `(${Math.min(...firstScreens).toFixed(0)} to ${Math.max(...firstScreens).toFixed(0)}; goal: under 300)`);
    const range = (v) => `median ${median(v).toFixed(1)} ms of ${v.length} (${Math.min(...v).toFixed(1)} to ${Math.max(...v).toFixed(1)})`;
    report.push(`Optimize Q on turns and coil length, click to redrawn screen: first on a fresh page ${range(coldOptimizations)}, ` +
                `the next ${range(warmOptimizations)} (goal: under 20); the page's warm-up searches ` +
                `had ended before ${warmedUpFirst} of the ${coldOptimizations.length} first runs`);
    const pageBytes = fs.readFileSync(path.join(buildWeb, "velm_page.html"));
    report.push(`the page (one file, WebAssembly inside): ${(pageBytes.length / 1024).toFixed(0)} KB, ` +
                `${(zlib.gzipSync(pageBytes, {level: 9}).length / 1024).toFixed(0)} KB gzipped (goal: under 300)`);
  } finally {
    await browser.close();
    server.stop();
  }
  console.log(report.join("\n"));
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
