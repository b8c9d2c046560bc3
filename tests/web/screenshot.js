// The page's picture for the README, taken in headless Chromium: the
// default design at 7.1 MHz with the plot opened from the top row.
//   node screenshot.js BUILD_WEB OUTPUT.png
"use strict";
const path = require("path");
const {launch} = require("./browser.js");
const {serve, idle, runStep} = require("./page.js");

const [buildWeb, output] = process.argv.slice(2);
(async () => {
  const server = await serve(path.resolve(buildWeb));
  const browser = await launch();
  try {
    const page = await browser.newPage();
    await page.setViewport({width: 1460, height: 1240});
    await page.goto(`${server.url}/velm_page.html`);
    await idle(page);
    for (const line of ["type 7.1", "key Enter", "click left 30 0"]) await runStep(page, line);
    await page.waitForFunction(() => Module.velmPlotOpen && Module.velmPlot.presents > 0);
    await idle(page);
    await page.screenshot({path: output});
  } finally {
    await browser.close();
    server.stop();
  }
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
