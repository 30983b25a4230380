// The rendering pipeline and the themes in the real window: local images through the
// local-file scheme, image fallbacks, KaTeX's fonts, and the theme choice across restarts and
// under a dark system appearance.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { copyFileSync, mkdirSync, readdirSync, readFileSync, statSync } from "node:fs";
import path from "node:path";
import { start, waitFor } from "./lib/app.mjs";
import { clickAt, pointerAt, windowGeometry, windowName, windowsOfPid } from "./lib/input.mjs";
import { binary, repoRoot } from "./lib/paths.mjs";
import { startChild, stopChild } from "./lib/processes.mjs";
import { makeProfile } from "./lib/profile.mjs";
import { scratchFolder } from "./lib/scratch.mjs";
import { reloadPage, waitForDocument } from "./lib/viewer.mjs";

const samplePicture = path.join(repoRoot, "samples", "images", "valley at dusk.png");

async function launch(t, options) {
  const app = await start(options);
  t.after(() => app.stop());
  return app;
}

function themeState(app) {
  return app.execute(() => ({
    dataTheme: document.documentElement.getAttribute("data-theme"),
    label: document.getElementById("theme").textContent,
    stored: localStorage.getItem("theme"),
    background: getComputedStyle(document.body).backgroundColor,
  }));
}

/** Every file under `dir` read as UTF-16 text, where WebKit keeps local storage values. */
function storedText(dir) {
  return readdirSync(dir, { recursive: true })
    .map((name) => path.join(dir, name))
    .filter((file) => statSync(file).isFile())
    .map((file) => readFileSync(file).toString("utf16le"))
    .join("\n");
}

function waitForTheme(app, label) {
  return app.waitFor(async () => {
    const now = await themeState(app);
    return now.label === label ? now : null;
  }, { message: `theme button reading "${label}"` });
}

/**
 * A real click. The pointer is parked in the corner first: xdotool's --sync move onto the spot
 * where the pointer already rests stalls for seconds.
 */
async function click(app, selector) {
  await pointerAt(0, 0);
  await app.clickElement(selector);
}

const LIGHT_BG = "rgb(255, 255, 255)";
const DARK_BG = "rgb(13, 17, 23)";

describe("images", () => {
  it("loads a local image by a percent-encoded relative path; missing and remote ones fall back", async (t) => {
    const dir = scratchFolder({
      "doc.md": [
        "marker juliet-6120",
        "",
        "![Valley](pics/valley%20at%20dusk.png) ![Missing](pics/nothing.png) ![Remote](https://127.0.0.1:9/r.png)",
        "",
      ].join("\n"),
    });
    mkdirSync(path.join(dir, "pics"));
    copyFileSync(samplePicture, path.join(dir, "pics", "valley at dusk.png"));

    const app = await launch(t, { args: [path.join(dir, "doc.md")] });
    await waitForDocument(app, "juliet-6120");
    const shown = await app.waitFor(() =>
      app.execute(() => {
        const image = document.querySelector("#content img");
        const fallbacks = [...document.querySelectorAll("#content .img-fallback")];
        if (!image?.complete || image.naturalWidth === 0 || fallbacks.length < 2) return null;
        return {
          size: [image.naturalWidth, image.naturalHeight],
          dataPath: image.dataset.path,
          src: image.getAttribute("src"),
          fallbacks: fallbacks.map((f) => [f.title, ...[...f.children].map((c) => c.textContent)]),
        };
      }),
    );
    assert.deepEqual(shown.size, [480, 200]);
    assert.equal(shown.dataPath, path.join(dir, "pics", "valley at dusk.png"));
    assert.match(shown.src, /^asset:\/\/localhost\/.*\/pics\/valley%20at%20dusk\.png$/);
    assert.deepEqual(shown.fallbacks, [
      ["pics/nothing.png", "Missing", "image not found"],
      ["https://127.0.0.1:9/r.png", "Remote", "remote image blocked"],
    ]);
  });
});

describe("math", () => {
  it("typesets with KaTeX's own fonts, loaded from the page bundle", async (t) => {
    // the same formula inline twice and once as a block: typeset alike inline, apart as a block
    const math = "marker kilo-3387\n\n$$\n\\int_0^1 x^2\\,dx = \\frac{1}{3}\n$$\n\n$\\frac{1}{3}$ and $\\frac{1}{3}$\n\n$$\n\\frac{1}{3}\n$$\n";
    const dir = scratchFolder({ "math.md": math });
    const app = await launch(t, { args: [path.join(dir, "math.md")] });
    await waitForDocument(app, "kilo-3387");
    const fonts = await app.executeAsync((done) => {
      document.fonts.ready.then(() => {
        const loaded = [...document.fonts].filter((f) => f.status === "loaded").map((f) => f.family);
        done({
          loaded: [...new Set(loaded.map((family) => family.replace(/"/g, "")))].sort(),
          mainAvailable: document.fonts.check('16px "KaTeX_Main"'),
          family: getComputedStyle(document.querySelector(".katex")).fontFamily,
        });
      });
    });
    assert.ok(fonts.loaded.includes("KaTeX_Main"), `loaded: ${fonts.loaded}`);
    assert.ok(fonts.loaded.includes("KaTeX_Math"), `loaded: ${fonts.loaded}`);
    assert.ok(fonts.mainAvailable);
    assert.match(fonts.family, /^"?KaTeX_Main/);
    const third = await app.execute(() => ({
      inline: [...document.querySelectorAll("#content p > .katex")].map((element) => element.outerHTML),
      block: document.querySelectorAll("#content .katex-display")[1]?.querySelector(".katex-html")?.outerHTML,
    }));
    assert.equal(third.inline.length, 2);
    assert.equal(third.inline[0], third.inline[1]);
    assert.match(third.inline[0], /class="mfrac"/);
    assert.ok(third.block && !third.inline[0].includes(third.block), "the block is typeset in display style");
  });
});

describe("links in plain text", () => {
  it("bare addresses become links in the web view; text that only looks close stays text", async (t) => {
    const text = [
      "marker lima-5120",
      "Visit www.example.com, write to someone@example.org, see пример.рф or https://example.org/a.",
      "Not links: either/or, 3 / 4, a sentence. Another one.",
      "A [named link](https://example.org/x) beside notes/file.md#top, snake_case.py and Note:example.com, then example.net.",
      "Not links either: e.g. version 1.2.3, the end.Next one, notes/thread.md#dark.",
    ].join("\n\n");
    const dir = scratchFolder({ "links.md": text + "\n" });
    const app = await launch(t, { args: [path.join(dir, "links.md")] });
    await waitForDocument(app, "lima-5120");
    const links = await app.execute(() =>
      [...document.querySelectorAll("#content p")].map((p) => [...p.querySelectorAll("a")].map((a) => a.getAttribute("href"))),
    );
    assert.deepEqual(links, [
      [],
      ["http://www.example.com", "mailto:someone@example.org", "http://xn--e1afmkfd.xn--p1ai", "https://example.org/a"],
      [],
      ["https://example.org/x", "http://example.net"],
      [],
    ]);
  });
});

describe("layout", () => {
  const wideTable =
    "| " + Array.from({ length: 14 }, (_, i) => `column ${i}`).join(" | ") + " |\n" +
    "|" + "---|".repeat(14) + "\n" +
    "| " + Array.from({ length: 14 }, () => "averyveryverylongcellvalue").join(" | ") + " |\n";
  const wideFormula = Array.from({ length: 40 }, (_, i) => `a_{${i}}`).join(" + ");
  const wideDocument = [
    "marker mike-5521",
    "",
    "```",
    "x".repeat(400) + " " + "word ".repeat(80),
    "```",
    "",
    wideTable,
    `$$\n${wideFormula}\n$$`,
    "",
    "`" + "y".repeat(200) + "`",
    "",
  ].join("\n");

  it("hidden beats the flex display of the update bar, the Save-as menu and the empty notice", async (t) => {
    const app = await launch(t);
    const displays = await app.execute(() =>
      ["update-bar", "save-menu", "empty"].map((id) => {
        const element = document.getElementById(id);
        element.hidden = false;
        const shown = getComputedStyle(element).display;
        element.hidden = true;
        return [id, shown, getComputedStyle(element).display];
      }),
    );
    assert.deepEqual(displays, [
      ["update-bar", "flex", "none"],
      ["save-menu", "flex", "none"],
      ["empty", "flex", "none"],
    ]);
  });

  it("wide tables, code and formulas scroll inside themselves, never the page sideways", async (t) => {
    const dir = scratchFolder({ "wide.md": wideDocument });
    const app = await launch(t, { args: [path.join(dir, "wide.md")] });
    await waitForDocument(app, "mike-5521");
    const overflow = await app.execute(() => {
      const scrolls = (element) => element.scrollWidth > element.clientWidth;
      const scroll = document.getElementById("scroll");
      return {
        page: scrolls(scroll),
        table: scrolls(document.querySelector("#content table")),
        code: scrolls(document.querySelector("#content pre")),
        formula: scrolls(document.querySelector("#content .katex-display")),
        formulaScrollsDown: document.querySelector("#content .katex-display").scrollHeight >
          document.querySelector("#content .katex-display").clientHeight &&
          getComputedStyle(document.querySelector("#content .katex-display")).overflowY !== "hidden",
      };
    });
    assert.deepEqual(overflow, { page: false, table: true, code: true, formula: true, formulaScrollsDown: false });
  });

  it("print rules keep wide content inside an A4 column and print light colours in the dark theme", async (t) => {
    const dir = scratchFolder({ "wide.md": wideDocument });
    const app = await launch(t, { args: [path.join(dir, "wide.md")] });
    await waitForDocument(app, "mike-5521");
    // WebKitWebDriver cannot print, so the sheet's print rules are applied to the screen at the
    // width of an A4 page inside the PDF export's 42 pt margins (511 pt = 681 px).
    const printed = await app.execute(() => {
      document.documentElement.setAttribute("data-theme", "dark");
      const rules = [];
      for (const sheet of document.styleSheets) {
        for (const rule of sheet.cssRules) {
          if (rule instanceof CSSMediaRule && rule.media.mediaText === "print") {
            rules.push(...[...rule.cssRules].map((r) => r.cssText));
          }
        }
      }
      const style = document.createElement("style");
      style.textContent = rules.join("\n") + "\nbody { width: 681px; }";
      document.head.append(style);
      // Tables fit only after the PDF export's measuring step has sized
      // them, which WebDriver cannot run; the printed PDF's word boxes prove those.
      const cut = [...document.querySelectorAll("#content *")]
        .filter((element) => !element.closest("svg, .katex-mathml, table"))
        .filter((element) => element.getBoundingClientRect().right > 681.5)
        .map((element) => element.tagName.toLowerCase() + "." + element.className);
      const body = getComputedStyle(document.body);
      const keyword = document.querySelector("#content .hljs-keyword, #content span");
      return {
        cut,
        toolbarShown: getComputedStyle(document.getElementById("toolbar")).display !== "none",
        background: body.backgroundColor,
        text: body.color,
        dataTheme: document.documentElement.getAttribute("data-theme"),
        rootScheme: getComputedStyle(document.documentElement).colorScheme,
        hasKeyword: Boolean(keyword),
      };
    });
    assert.deepEqual(printed, {
      cut: [],
      toolbarShown: false,
      background: LIGHT_BG,
      text: "rgb(31, 35, 40)",
      dataTheme: "dark",
      rootScheme: "dark",
      hasKeyword: true,
    });
  });
});

describe("themes", () => {
  // A WebDriver session keeps local storage in an ephemeral store, so a reload of the page
  // stands in for a restart: the page starts up again from what it stored.
  it("cycles with real clicks and the stored choice is applied at the next start-up", async (t) => {
    const app = await launch(t);
    assert.deepEqual(await themeState(app), {
      dataTheme: null, label: "Theme: auto", stored: "auto", background: LIGHT_BG,
    });
    const seen = [];
    for (const label of ["Theme: light", "Theme: dark"]) {
      await click(app, "#theme");
      seen.push(await waitForTheme(app, label));
    }
    assert.deepEqual(seen, [
      { dataTheme: "light", label: "Theme: light", stored: "light", background: LIGHT_BG },
      { dataTheme: "dark", label: "Theme: dark", stored: "dark", background: DARK_BG },
    ]);

    await reloadPage(app);
    assert.deepEqual(await themeState(app), {
      dataTheme: "dark", label: "Theme: dark", stored: "dark", background: DARK_BG,
    });
    await click(app, "#theme");
    assert.deepEqual(await waitForTheme(app, "Theme: auto"), {
      dataTheme: null, label: "Theme: auto", stored: "auto", background: LIGHT_BG,
    });
  });

  // The real profile, without WebDriver: a plain launch whose clicks go to where an automated
  // launch of the same window found the button, and whose local storage must reach the disk.
  it("writes the chosen theme to the profile on disk in a plain run", async (t) => {
    const probe = await start();
    let point;
    try {
      const [button, box] = await Promise.all([probe.screenPointOf("#theme"), windowGeometry(probe.windowId)]);
      point = { x: button.x - box.x, y: button.y - box.y };
    } finally {
      await probe.stop();
    }

    const profile = makeProfile();
    const env = { ...process.env, ...profile.env, GDK_BACKEND: "x11" };
    delete env.WAYLAND_DISPLAY;
    delete env.ORVELLE_TEST_DIALOGS;
    const dir = scratchFolder({ "plain.md": "plain run" });
    const app = startChild(binary, [path.join(dir, "plain.md")], { env });
    t.after(() => stopChild(app));
    // The title names the document once the page has started up and opened it.
    const windowId = await waitFor(async () => {
      for (const id of await windowsOfPid(app.pid)) {
        if ((await windowName(id)) === "plain.md — Orvelle") return id;
      }
      return null;
    }, { timeout: 20_000, message: "the plain run's window with its document" });
    const box = await windowGeometry(windowId);
    for (let i = 0; i < 2; i++) {
      await pointerAt(0, 0);
      await clickAt(box.x + point.x, box.y + point.y);
    }
    const storage = path.join(profile.dir, "data", "orvelle");
    await waitFor(() => storedText(storage).includes("dark"), {
      timeout: 15_000,
      message: "the theme \"dark\" in the profile's local storage files",
    });
  });

  it("follows a dark system appearance under auto, and not under light", async (t) => {
    const darkSystem = { GTK_THEME: "Adwaita:dark" };
    const app = await launch(t, { env: darkSystem });
    const auto = await themeState(app);
    assert.equal(auto.label, "Theme: auto");
    assert.equal(auto.background, DARK_BG);
    await click(app, "#theme");
    assert.equal((await waitForTheme(app, "Theme: light")).background, LIGHT_BG);
  });
});
