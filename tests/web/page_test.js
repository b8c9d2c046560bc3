// The page in headless Chromium against the native program:
// - each sequence of tests/web/sequences leaves the page's screen (its
//   text mirror's rows and every cell's byte and colours) as the native
//   program's in-memory console after the same sequence (velm_screen_replay);
// - the plot opened from the top row equals `velm plot --png` for the same
//   design pixel for pixel, also after a wheel step in the plot and G;
// - the design and the saved picture survive a reload;
// - the searches the page runs while idle change nothing the program shows.
//   node page_test.js BUILD_WEB VELM VELM_SCREEN_REPLAY
"use strict";
const assert = require("assert");
const {execFileSync} = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const {launch} = require("./browser.js");
const {serve, idle, runStep, steps, cellPoint} = require("./page.js");

const [buildWeb, velm, replay] = process.argv.slice(2).map((p) => path.resolve(p));
const seed = 7;
const sequences = path.join(__dirname, "sequences");
let failures = 0;
let pageErrors = [];  // the current check's: an error on the page fails it

async function freshPage(browser, url) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({width: 1500, height: 1300});
  page.on("pageerror", (e) => pageErrors.push(e.message));
  await page.goto(`${url}/velm_page.html?seed=${seed}`);
  await idle(page);
  // The searches the page runs once it is idle (to have the browser compile
  // the optimizer) are over before the first step: the sequences with
  // Optimize Q then show that they leave the design, the history and the
  // random generator as they were.
  await page.waitForFunction(() => Module.velmWarmUpsLeft === 0, {polling: 5, timeout: 10000});
  return {page, context};
}

async function check(name, body) {
  pageErrors = [];
  try {
    await body();
    assert.deepStrictEqual(pageErrors, [], "errors on the page");
    console.log(`ok   ${name}`);
  } catch (e) {
    ++failures;
    console.log(`FAIL ${name}\n  ${String(e.message).split("\n").join("\n  ")}`);
  }
}

async function screenOf(page) {
  return page.evaluate(() => ({
    rows: Module.velmScreen.rows,
    mirror: Array.from(document.getElementById("screen-text").children, (line) => line.textContent),
    cells: Array.from(Module.velmScreen.cells, (b) => b.toString(16).padStart(2, "0")).join(""),
  }));
}

function firstCellDifference(a, b) {
  for (let i = 0; i < a.length; i += 6)
    if (a.slice(i, i + 6) !== b.slice(i, i + 6)) {
      const cell = i / 6;
      return `row ${Math.floor(cell / 69)} column ${cell % 69}: page ${a.slice(i, i + 6)}, native ${b.slice(i, i + 6)} (byte, fg, bg)`;
    }
  return "none";
}

// The plot canvas against a PNG, decoded by the browser itself.
async function plotDifference(page, png) {
  return page.evaluate(async (base64) => {
    const canvas = document.getElementById("plot");
    const shown = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
    const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], {type: "image/png"}), {colorSpaceConversion: "none", premultiplyAlpha: "none"});
    if (bitmap.width !== canvas.width || bitmap.height !== canvas.height)
      return `sizes differ: page ${canvas.width}x${canvas.height}, file ${bitmap.width}x${bitmap.height}`;
    const off = new OffscreenCanvas(bitmap.width, bitmap.height);
    const context = off.getContext("2d");
    context.drawImage(bitmap, 0, 0);
    const expected = context.getImageData(0, 0, bitmap.width, bitmap.height).data;
    let differing = 0, first = -1;
    for (let i = 0; i < shown.length; i += 4)
      if (shown[i] !== expected[i] || shown[i + 1] !== expected[i + 1] || shown[i + 2] !== expected[i + 2]) {
        if (first < 0) first = i / 4;
        ++differing;
      }
    return differing === 0 ? null : `${differing} pixels differ, the first at x ${first % canvas.width}, y ${Math.floor(first / canvas.width)}`;
  }, png.toString("base64"));
}

function nativePlot(design, options) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "velm-plot-"));
  const file = path.join(dir, "design.vm");
  fs.writeFileSync(file, design);
  try {
    return execFileSync(velm, ["plot", "--design", file, "--png", "-", ...options]);
  } finally {
    fs.rmSync(dir, {recursive: true, force: true});
  }
}

async function request(page, word) {
  return Buffer.from(await page.evaluate((w) => Array.from(Module.velmRequest(w).bytes), word));
}

async function plotKey(page, key) {
  await page.keyboard.press(key);
  await idle(page);
}

(async () => {
  const server = await serve(buildWeb);
  const browser = await launch();
  try {
    for (const file of fs.readdirSync(sequences).filter((f) => f.endsWith(".txt")).sort()) {
      await check(`screen after ${file}`, async () => {
        const script = fs.readFileSync(path.join(sequences, file), "utf8");
        const native = JSON.parse(execFileSync(replay, [String(seed)], {input: script}).toString());
        const {page, context} = await freshPage(browser, server.url);
        for (const line of steps(script)) await runStep(page, line);
        const shown = await screenOf(page);
        await context.close();
        assert.deepStrictEqual(shown.rows, native.rows, "the screen's text differs");
        assert.deepStrictEqual(shown.mirror, native.rows, "the text mirror is not the screen's text");
        assert.ok(shown.cells === native.cells, `cells differ, first at ${firstCellDifference(shown.cells, native.cells)}`);
      });
    }

    await check("the plot from the top row is velm plot --png's, also after a wheel step and G", async () => {
      const {page, context} = await freshPage(browser, server.url);
      await runStep(page, "type 7");
      await runStep(page, "key Enter");
      await runStep(page, "click left 30 0");
      await page.waitForFunction(() => Module.velmPlotOpen && Module.velmPlot.presents > 0);
      await idle(page);
      const opened = nativePlot(await request(page, "design"), []);
      let difference = await plotDifference(page, opened);
      assert.strictEqual(difference, null, `as opened: ${difference}`);
      const box = await page.evaluate(() => {
        const b = document.getElementById("plot").getBoundingClientRect();
        return {x: b.left + b.width / 2, y: b.top + b.height / 2};
      });
      await page.mouse.move(box.x, box.y);
      await idle(page);
      await page.mouse.wheel({deltaY: -100});
      await idle(page);
      const afterWheel = await request(page, "design");
      difference = await plotDifference(page, nativePlot(afterWheel, []));
      assert.strictEqual(difference, null, `after a wheel step: ${difference}`);
      assert.notStrictEqual(await plotDifference(page, opened), null, "the wheel step changed nothing");
      await plotKey(page, "g");
      const grid = nativePlot(afterWheel, ["--grid", "2"]);
      difference = await plotDifference(page, grid);
      assert.strictEqual(difference, null, `after G: ${difference}`);
      assert.ok(!grid.equals(nativePlot(afterWheel, [])), "G's grid is no different from none");
      await context.close();
    });

    await check("the design and the saved picture survive a reload", async () => {
      const {page, context} = await freshPage(browser, server.url);
      for (const line of ["type 21", "key Enter", "click left 30 0"]) await runStep(page, line);
      await page.waitForFunction(() => Module.velmPlotOpen);
      await idle(page);
      await plotKey(page, "s");  // the curve saved as the picture
      await plotKey(page, "Escape");
      const design = await request(page, "design");
      await page.reload();
      await idle(page);
      const stored = await page.evaluate(() => {
        const ini = localStorage.getItem("velm:velm.ini");
        return {ini: ini === null ? null : Array.from(ini, (c) => c.charCodeAt(0))};
      });
      assert.ok(stored.ini !== null, "no velm.ini in the storage");
      const ini = Buffer.from(stored.ini);
      const imageLength = ini.length >= 36 ? ini.readInt32LE(28) : 0;  // SettingsBlock::imageLength
      assert.deepStrictEqual(await request(page, "design"), design, "the design after the reload differs");
      assert.ok(ini.length > 36 + 4 && imageLength > 0, `no saved picture in velm.ini (${ini.length} bytes)`);
      // The picture comes back: R in the plot recalls it over the live curve.
      await runStep(page, "click left 30 0");
      await page.waitForFunction(() => Module.velmPlotOpen);
      await idle(page);
      const before = await page.evaluate(() => Module.velmPlot.presents);
      await plotKey(page, "r");
      const after = await page.evaluate(() => Module.velmPlot.presents);
      assert.ok(after > before, "R drew nothing after the reload");
      await context.close();
    });

    await check("the page's files are velm plot's and velm export's; a design file and Form.txt opened, Form.txt removed", async () => {
      const {page, context} = await freshPage(browser, server.url);
      for (const line of ["type 3.5", "key Enter", "key ArrowDown", "type 31", "key Enter", "click left 5 6"]) await runStep(page, line);
      const design = await request(page, "design");
      const dir = fs.mkdtempSync(path.join(os.tmpdir(), "velm-export-"));
      try {
        fs.writeFileSync(path.join(dir, "design.vm"), design);
        const native = (args) => execFileSync(velm, args, {cwd: dir});
        const files = await page.evaluate(() => {
          const bytes = (answer) => Array.from(answer.bytes);
          return {png: bytes(Module.velmRequest("png")), spice: bytes(Module.velmRequest("spice")),
                  touchstone: bytes(Module.velmRequest("touchstone", [1.75, 7, 101]))};
        });
        assert.ok(Buffer.from(files.png).equals(native(["plot", "--design", "design.vm", "--png", "-"])), "the PNG differs");
        assert.strictEqual(Buffer.from(files.spice).toString(), native(["export", "spice", "--design", "design.vm"]).toString());
        assert.strictEqual(Buffer.from(files.touchstone).toString(),
                           native(["export", "touchstone", "--design", "design.vm", "--from", "1.75MHz", "--to", "7MHz",
                                   "--points", "101"]).toString());
        // Another design opened from a file: the page starts again on it.
        native(["calc", "--turns", "12", "--save", "other.vm"]);
        const otherBytes = fs.readFileSync(path.join(dir, "other.vm"));
        const [designInput] = await Promise.all([page.$("#open-design")]);
        await Promise.all([page.waitForNavigation(), designInput.uploadFile(path.join(dir, "other.vm"))]);
        await idle(page);
        assert.ok((await request(page, "design")).equals(otherBytes), "the opened design is not the file's");
        // Form.txt kept in the storage and read as the program starts; removed again.
        const rows = (await page.evaluate(() => Module.velmScreen.rows)).join("\n");
        fs.writeFileSync(path.join(dir, "Form.txt"), "1, Quartz glass, 3.8, 0.0001, 0.0002, 100\n");
        const formInput = await page.$("#load-Form\\.txt");
        await Promise.all([page.waitForNavigation(), formInput.uploadFile(path.join(dir, "Form.txt"))]);
        await idle(page);
        const withForm = (await page.evaluate(() => Module.velmScreen.rows)).join("\n");
        assert.ok(withForm.includes("Quartz glass"), "Form.txt's dielectric is not in the list");
        assert.ok((await request(page, "design")).equals(otherBytes), "the design did not survive loading Form.txt");
        await Promise.all([page.waitForNavigation(), page.click("#remove-files")]);
        await idle(page);
        assert.strictEqual((await page.evaluate(() => Module.velmScreen.rows)).join("\n"), rows, "Form.txt was not removed");
      } finally {
        fs.rmSync(dir, {recursive: true, force: true});
      }
      await context.close();
    });

    await check("the page works opened from the disk (file://)", async () => {
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      page.on("pageerror", (e) => pageErrors.push(e.message));
      await page.goto(`file://${path.join(buildWeb, "velm_page.html")}?seed=${seed}`);
      await idle(page);
      await runStep(page, "type 8");
      await runStep(page, "key Enter");
      const rows = await page.evaluate(() => Module.velmScreen.rows);
      assert.ok(rows[10].includes("8.000 MHz"), `the frequency row reads "${rows[10]}"`);
      await context.close();
    });

    await check("keys typed into the page's controls stay there; a click on the screen brings them back", async () => {
      const script = "click left 5 4\ntype 9\nkey Enter\n";
      const native = JSON.parse(execFileSync(replay, [String(seed)], {input: script}).toString());
      const {page, context} = await freshPage(browser, server.url);
      await page.focus("#ts-from");
      await page.keyboard.type("5");
      await idle(page);
      for (const line of steps(script)) await runStep(page, line);
      assert.deepStrictEqual((await screenOf(page)).rows, native.rows);
      assert.strictEqual(await page.evaluate(() => document.getElementById("ts-from").value), "5");
      await context.close();
    });

    await check("a tab put away saves the design (visibilitychange); the context menu and autoscroll are kept off", async () => {
      const {page, context} = await freshPage(browser, server.url);
      for (const line of ["type 4.4", "key Enter"]) await runStep(page, line);
      const design = await request(page, "design");
      const before = await page.evaluate(() => localStorage.getItem("velm:last.vm"));
      assert.strictEqual(before, null, "saved before the page was hidden");
      await page.evaluate(() => {
        Object.defineProperty(document, "visibilityState", {value: "hidden", configurable: true});
        document.dispatchEvent(new Event("visibilitychange"));
      });
      const saved = await page.evaluate(() => Array.from(localStorage.getItem("velm:last.vm") || "", (c) => c.charCodeAt(0)));
      assert.ok(Buffer.from(saved).equals(design), "last.vm is not the design when the page was hidden");
      // Over a blank cell of the screen, then over the plot once it is open.
      const keptOff = (id, point) => page.evaluate((elementId, x, y) => {
        const element = document.getElementById(elementId);
        const menu = new MouseEvent("contextmenu", {button: 2, clientX: x, clientY: y, cancelable: true, bubbles: true});
        const middle = new MouseEvent("mousedown", {button: 1, clientX: x, clientY: y, cancelable: true, bubbles: true});
        element.dispatchEvent(menu);
        element.dispatchEvent(middle);
        window.dispatchEvent(new MouseEvent("mouseup", {button: 1, clientX: x, clientY: y}));
        return menu.defaultPrevented && middle.defaultPrevented;
      }, id, point.x, point.y);
      assert.ok(await keptOff("screen", await cellPoint(page, 68, 9)), "the screen lets the browser's menu or autoscroll through");
      await idle(page);
      await runStep(page, "click left 30 0");
      await page.waitForFunction(() => Module.velmPlotOpen);
      await idle(page);
      const plotCentre = await page.evaluate(() => {
        const b = document.getElementById("plot").getBoundingClientRect();
        return {x: b.left + b.width / 2, y: b.top + b.height / 2};
      });
      assert.ok(await keptOff("plot", plotCentre), "the plot lets the browser's menu or autoscroll through");
      await idle(page);
      await plotKey(page, "Escape");
      // The program goes on after the save.
      await idle(page);
      await runStep(page, "key ArrowDown");
      await runStep(page, "type 22");
      await runStep(page, "key Enter");
      assert.ok((await page.evaluate(() => Module.velmScreen.rows[11])).includes("22.00"));
      await context.close();
    });

    await check("Escape ends the program with the design saved; the page starts it again", async () => {
      const {page, context} = await freshPage(browser, server.url);
      for (const line of ["type 6", "key Enter"]) await runStep(page, line);
      const design = await request(page, "design");
      await page.keyboard.press("Escape");
      await page.waitForFunction(() => Module.velmEnded && !document.getElementById("ended").hidden);
      const saved = await page.evaluate(() => Array.from(localStorage.getItem("velm:last.vm") || "", (c) => c.charCodeAt(0)));
      assert.ok(Buffer.from(saved).equals(design), "last.vm is not the design at Escape");
      await Promise.all([page.waitForNavigation(), page.click("#restart")]);
      await idle(page);
      assert.ok((await request(page, "design")).equals(design), "the design after starting again differs");
      await context.close();
    });
  } finally {
    await browser.close();
    server.stop();
  }
  console.log(failures === 0 ? "page tests: all passed" : `page tests: ${failures} failed`);
  process.exit(failures === 0 ? 0 : 1);
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
