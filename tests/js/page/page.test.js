// The single-file page, opened from disk in Debian's Chromium (headless, driven through its
// DevTools protocol): typed into, Enter pressed, a cell pasted, the results copied, its DOM,
// colours and accessibility tree read, and a screenshot kept in the test's artifacts.
//
//     IDQUERY_PAGE=idquery.html IDQUERY_ARTIFACTS=DIR node --test page.test.js
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdirSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { createServer } from "node:http";
import { tmpdir } from "node:os";
import path from "node:path";
import { pathToFileURL } from "node:url";
import puppeteer from "puppeteer-core";

const pageFile = path.resolve(process.env.IDQUERY_PAGE);
const packageDir = process.env.IDQUERY_PACKAGE && path.resolve(process.env.IDQUERY_PACKAGE);
const artifacts = path.resolve(process.env.IDQUERY_ARTIFACTS);
const green = "rgb(0, 128, 0)";
const red = "rgb(255, 0, 0)";
const blue = "rgb(0, 0, 255)";

let browser;
let profile;
let page;

before(async () => {
  mkdirSync(artifacts, { recursive: true });
  profile = mkdtempSync(path.join(tmpdir(), "idquery-chromium-"));
  const args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                `--user-data-dir=${profile}`];
  // Chromium's sandbox refuses to run as root; as anyone else it stays on.
  if (process.getuid() === 0) args.push("--no-sandbox");
  browser = await puppeteer.launch({
    executablePath: execFileSync("sh", ["-c", "command -v chromium"], { encoding: "utf8" }).trim(),
    headless: true,
    args,
    ignoreDefaultArgs: true,
  });
  page = await browser.newPage();
  // Nothing but the file itself may load: no network, no other file.
  await page.setRequestInterception(true);
  page.on("request", (request) => (request.url() === pathToFileURL(pageFile).href ? request.continue() : request.abort()));
  await page.goto(pathToFileURL(pageFile).href, { waitUntil: "load" });
});

after(async () => {
  await browser?.close();
  rmSync(profile, { recursive: true, force: true });
});

const text = (id) => page.$eval(`#${id}`, (e) => e.textContent);
const colour = (id) => page.$eval(`#${id}`, (e) => getComputedStyle(e).color);
const value = () => page.$eval("#Edit1", (e) => e.value);

async function replaceNumber(number) {
  await page.click("#Edit1", { clickCount: 3 });
  await page.keyboard.press("End");
  await page.keyboard.down("Shift");
  await page.keyboard.press("Home");
  await page.keyboard.up("Shift");
  await page.keyboard.type(number);
}

test("the window's design texts before the first query", async () => {
  assert.equal(await page.title(), "身份证信息查询软件");
  assert.equal(await value(), "输入身份证号码");
  for (const [id, design] of [["Label4", "情况"], ["Label9", "日期"], ["Label10", "性别"], ["Label2", "省份"],
                              ["Label11", "城市"], ["Label3", ""], ["Label7", "校验情况:"], ["Button1", "查询"]]) {
    assert.equal(await text(id), design, id);
  }
  const box = await page.$eval("#Form1", (e) => [e.clientWidth, e.clientHeight]);
  assert.deepEqual(box, [220, 166]);
  // The table box holds the table's rows, its signature row first.
  assert.match(await page.$eval("#Memo1", (e) => e.value.split("\n")[0]), /^ +Vostrel  mablet/);
  assert.equal(await page.$eval("#Memo1", (e) => e.value.split("\n").length), 4622);
});

test("typing a 15-digit number and Enter shows the upgrade and the results", async () => {
  await replaceNumber("110101991301001");
  await page.keyboard.press("Enter");
  assert.equal(await value(), "110101199913010018");
  assert.equal(await text("Label3"), "升为18位为:");
  assert.equal(await text("Label4"), "成功");
  assert.equal(await colour("Label4"), green);
  assert.equal(await text("Label9"), "1999年13月01日");
  assert.equal(await text("Label10"), "男");
  assert.equal(await text("Label2"), "北京市");
  assert.equal(await text("Label11"), "(市辖区)东城区");
  for (const id of ["Label9", "Label10", "Label2", "Label11"]) assert.equal(await colour(id), blue, id);
  assert.equal(await text("announce"),
               "升为18位为: 110101199913010018，校验情况: 成功，性别: 男，出生日期: 1999年13月01日，" +
               "户口所在地: 北京市，户口所在地: (市辖区)东城区");
  await page.screenshot({ path: path.join(artifacts, "page-after-query.png") });
});

// As the window's edit box, which the browser's text box does of itself.
test("the number box reached from the keyboard selects its whole number", async () => {
  await page.focus("#Button1");
  await page.keyboard.down("Shift");
  await page.keyboard.press("Tab");
  await page.keyboard.up("Shift");
  const [start, end, length] = await page.$eval("#Edit1", (e) => [e.selectionStart, e.selectionEnd, e.value.length]);
  assert.deepEqual([start, end], [0, length]);
});

test("a pasted cell is cut at its line break, and the button queries it", async () => {
  // A spreadsheet's cell on the clipboard (copied in the page by a click, as a user copies), then
  // pasted with the keyboard over the whole number.
  await page.evaluate(() => {
    const cell = Object.assign(document.createElement("textarea"), { id: "cell", value: "341302199001010011\r\nnext row" });
    const copyCell = Object.assign(document.createElement("button"), { id: "copyCell", textContent: "copy" });
    copyCell.addEventListener("click", () => {
      cell.select();
      document.execCommand("copy");
    });
    document.body.append(cell, copyCell);
  });
  await page.click("#copyCell");
  await page.evaluate(() => ["cell", "copyCell"].forEach((id) => document.getElementById(id).remove()));
  await page.focus("#Edit1");
  await page.$eval("#Edit1", (e) => e.select());
  await page.keyboard.down("Control");
  await page.keyboard.press("KeyV");
  await page.keyboard.up("Control");
  assert.equal(await value(), "341302199001010011");
  await page.click("#Button1");
  assert.equal(await text("Label3"), "");
  assert.equal(await value(), "341302199001010011");
  assert.equal(await text("Label4"), "失败");
  assert.equal(await colour("Label4"), red);
  assert.equal(await text("Label11"), "(宿州市)埇桥区");
});

test("复制结果 puts the results on the clipboard", async () => {
  await browser.defaultBrowserContext().overridePermissions("file://", ["clipboard-read", "clipboard-write"]);
  await page.click("#copy");
  let copied = "";
  for (let tries = 0; copied === "" && tries < 50; ++tries) {
    copied = await page.evaluate(() => navigator.clipboard.readText());
    if (copied === "") await new Promise((resolve) => setTimeout(resolve, 100));
  }
  assert.equal(copied, "身份证号码: 341302199001010011\n校验情况: 失败\n性别: 男\n出生日期: 1990年01月01日\n" +
                       "户口所在地: 安徽省(宿州市)埇桥区\n");
});

test("every control is named in the accessibility tree, and the results are a live region", async () => {
  const tree = await page.accessibility.snapshot({ interestingOnly: false });
  const nodes = [];
  const walk = (node) => {
    nodes.push(node);
    (node.children ?? []).forEach(walk);
  };
  walk(tree);
  const named = (role, name) => nodes.some((n) => n.role === role && n.name === name);
  assert.ok(named("textbox", "身份证号码"), "the number box");
  assert.ok(named("button", "查询"), "the query button");
  assert.ok(named("button", "复制结果"), "the copy button");
  assert.ok(named("group", "身份证信息"), "the group box");
  assert.ok(nodes.some((n) => n.role === "textbox" && n.name === "行政区划代码表" && n.disabled), "the table box");
  assert.ok(named("status", ""), "the live region");
  assert.equal(await page.$eval("#announce", (e) => e.getAttribute("aria-live")), "polite");
});

test("it zooms: at 200 % every control is twice as large, and nothing forbids zooming", async () => {
  assert.doesNotMatch(await page.$eval("meta[name=viewport]", (e) => e.content), /user-scalable|maximum-scale/);
  const boxes = () => page.$$eval("#Edit1, #Button1, #GroupBox1, #Label4", (all) =>
    all.map((e) => { const r = e.getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; }));
  const before = await boxes();
  await page.evaluate(() => { document.body.style.zoom = "2"; });
  const zoomed = await boxes();
  await page.screenshot({ path: path.join(artifacts, "page-zoomed.png") });
  await page.evaluate(() => { document.body.style.zoom = ""; });
  for (let i = 0; i < before.length; ++i) {
    assert.ok(Math.abs(zoomed[i][2] - 2 * before[i][2]) < 2, `width ${i}`);
    assert.ok(Math.abs(zoomed[i][3] - 2 * before[i][3]) < 2, `height ${i}`);
  }
});

// The npm package as a browser loads it: its ES module and its .wasm fetched from beside it, from
// a server on the loopback interface, as a bundler's output or a site serves them.
test("the npm package's module works in the browser", { skip: !packageDir && "IDQUERY_PACKAGE not set" }, async () => {
  const types = { ".js": "text/javascript", ".mjs": "text/javascript", ".wasm": "application/wasm", ".html": "text/html" };
  const server = createServer((request, response) => {
    const name = new URL(request.url, "http://localhost").pathname.slice(1);
    if (name === "") {
      response.writeHead(200, { "content-type": types[".html"] });
      response.end('<!DOCTYPE html><script type="module">import { query } from "./index.js"; ' +
                   "window.answer = query('110101991301001');</script>");
      return;
    }
    try {
      const body = readFileSync(path.join(packageDir, path.basename(name)));
      response.writeHead(200, { "content-type": types[path.extname(name)] ?? "application/octet-stream" });
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const served = await browser.newPage();
  try {
    await served.goto(`http://127.0.0.1:${server.address().port}/`);
    const answer = await (await served.waitForFunction(() => window.answer)).jsonValue();
    assert.equal(answer.upgraded_number, "110101199913010018");
    assert.equal(answer.locality, "(市辖区)东城区");
  } finally {
    await served.close();
    server.close();
  }
});
