// How each measured program is started with a document, and how we know it shows it rendered.
// Every program gets its own throw-away home, kept for the whole benchmark so that all of them
// start warm after the first launch.
import { mkdirSync, mkdtempSync, writeFileSync } from "node:fs";
import { execFileSync } from "node:child_process";
import os from "node:os";
import path from "node:path";
import { pathToFileURL } from "node:url";
import { launch } from "./launch.mjs";
import { visuallyComplete } from "./visual.mjs";

function profile(name) {
  const home = mkdtempSync(path.join(os.tmpdir(), `orvelle-bench-${name}-`));
  const env = {
    HOME: home,
    XDG_CONFIG_HOME: path.join(home, ".config"),
    XDG_DATA_HOME: path.join(home, ".local/share"),
    XDG_CACHE_HOME: path.join(home, ".cache"),
    GDK_BACKEND: "x11",
  };
  for (const dir of ["XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"]) mkdirSync(env[dir], { recursive: true });
  return env;
}

/**
 * A started program: `shown()` resolves to the ms from exec until the document is rendered
 * (by its own report where it has one, else visually complete); `marks` are its trace lines.
 */
function started(run, shown) {
  return {
    run,
    pid: run.child.pid,
    shown,
    stop: () => run.stop(),
    traceLines: () => run.lines.map((line) => line.text).filter((text) => text.startsWith("trace")),
  };
}

export function makePrograms({ floorBinary, orvelleBinary }) {
  const homes = new Map();
  const home = (name, setUp) => {
    if (!homes.has(name)) {
      const env = profile(name);
      setUp?.(env);
      homes.set(name, env);
    }
    return homes.get(name);
  };

  return {
    /** The floor with a static page; `stay` keeps it open for memory readings. */
    floor(htmlPath, { stay = false, visual = false } = {}) {
      const env = home("floor");
      const args = [pathToFileURL(htmlPath).href, ...(stay || visual ? ["--stay"] : [])];
      const run = launch(floorBinary, args, { env });
      const shown = visual
        ? () => visuallyComplete(run.started, run.child.pid)
        : async () => (await run.waitFor(/^trace \S+ laid-out$/, 120_000)).ms;
      return started(run, shown);
    },

    /** The viewer with a document on its command line; with tracing on. */
    orvelle(markdownPath, { visual = false } = {}) {
      const env = { ...home("orvelle"), ORVELLE_TRACE: "1" };
      const run = launch(orvelleBinary, [markdownPath], { env });
      const shown = visual
        ? () => visuallyComplete(run.started, run.child.pid)
        : async () => (await run.waitFor(/^trace \S+ document-rendered$/, 120_000)).ms;
      return started(run, shown);
    },

    /** ghostwriter with its live HTML preview beside the editor (its default). */
    ghostwriter(markdownPath) {
      const env = home("ghostwriter", (env) => {
        const dir = path.join(env.XDG_CONFIG_HOME, "ghostwriter");
        mkdirSync(dir, { recursive: true });
        writeFileSync(
          path.join(dir, "ghostwriter.conf"),
          "[Preview]\nhtmlPreviewOpen=true\n[Save]\nautoSave=false\nbackupFile=false\n" +
            "[Session]\nrestoreSession=false\nrememberFileHistory=false\n",
        );
      });
      // Its Chromium engine refuses to run as root with its sandbox on.
      const run = launch("ghostwriter", [markdownPath], {
        env: { ...env, QTWEBENGINE_DISABLE_SANDBOX: "1", QT_QPA_PLATFORM: "xcb" },
      });
      return started(run, () => visuallyComplete(run.started, run.child.pid));
    },

    /** Apostrophe with its preview beside the editor. */
    apostrophe(markdownPath) {
      // The key-file backend keeps its settings inside this home (dconf would write to the bus's).
      const env = home("apostrophe", (env) => {
        env.GSETTINGS_BACKEND = "keyfile";
        const schema = "org.gnome.gitlab.somas.Apostrophe";
        const settings = { ...process.env, ...env };
        execFileSync("gsettings", ["set", schema, "preview-active", "true"], { env: settings });
        execFileSync("gsettings", ["set", schema, "preview-mode", "half-width"], { env: settings });
      });
      const run = launch("apostrophe", [markdownPath], { env });
      return started(run, () => visuallyComplete(run.started, run.child.pid));
    },
  };
}
