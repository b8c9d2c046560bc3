// What the page tests and the speed script share: a local server for
// build/web, a fresh page on it, the program's idle state, and the steps of
// a sequence (tests/web/screen_replay.cpp describes them) as real input
// events at the screen's cells.
"use strict";
const {spawn} = require("child_process");

// Python's http.server on 127.0.0.1, a free port; resolves to its address.
function serve(directory) {
  return new Promise((resolve, reject) => {
    const server = spawn("/usr/bin/python3", ["-u", "-m", "http.server", "0", "--bind", "127.0.0.1", "--directory", directory],
                         {stdio: ["ignore", "pipe", "ignore"]});
    server.on("error", reject);
    server.stdout.on("data", (data) => {
      const m = /port (\d+)/.exec(String(data));
      if (m) resolve({url: `http://127.0.0.1:${m[1]}`, stop: () => server.kill()});
    });
  });
}

// The program waits for the page's next event, with none queued for the
// window it reads (the screen's events wait while the plot is open).
async function idle(page) {
  await page.waitForFunction(
    () => window.Module && Module.velmScreen && Module.velmScreen.rows.length === 18 && Module.velmWaiting != null &&
          (Module.velmPlotOpen ? Module.velmPlot.events.length === 0 : Module.velmScreen.events.length === 0),
    {polling: 5, timeout: 10000});
}

async function cellPoint(page, column, row) {
  return page.evaluate((c, r) => {
    const b = document.getElementById("screen").getBoundingClientRect();
    return {x: b.left + (c * 8 + 4) * b.width / 552, y: b.top + (r * 16 + 8) * b.height / 288};
  }, column, row);
}

async function runStep(page, line) {
  const [step, ...words] = line.split(" ");
  if (step === "type") {
    for (const ch of line.slice(5)) {
      await page.keyboard.type(ch);
      await idle(page);
    }
  } else if (step === "key") {
    await page.keyboard.press(words[0]);
    await idle(page);
  } else if (step === "click") {
    const p = await cellPoint(page, Number(words[1]), Number(words[2]));
    await page.mouse.move(p.x, p.y);
    await idle(page);
    await page.mouse.down({button: words[0]});
    await idle(page);
    await page.mouse.up({button: words[0]});
    await idle(page);
  } else if (step === "wheel") {
    const p = await cellPoint(page, Number(words[1]), Number(words[2]));
    await page.mouse.move(p.x, p.y);
    await idle(page);
    const n = Number(words[0]);
    for (let i = 0; i < Math.abs(n); ++i) {
      await page.mouse.wheel({deltaY: n > 0 ? -100 : 100});
      await idle(page);
    }
  } else if (step === "reload") {
    await page.reload();
    await idle(page);
  } else {
    throw new Error(`no step ${step}`);
  }
}

function steps(text) {
  return text.split("\n").filter((l) => l !== "" && !l.startsWith("#"));
}

module.exports = {serve, idle, runStep, steps, cellPoint};
