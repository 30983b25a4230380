// How each measured program is started with a document, and how we know it shows it rendered.
// Every program gets its own throw-away home, kept for the whole benchmark so that all of them
// start warm after the first launch.
import { mkdirSync, mkdtempSync, writeFileSync } from "node:fs";
import { execFileSync } from "node:child_process";
import os from "node:os";
import path from "node:path";
import { pathToFileURL } from "node:url";
import { launch } from "./launch.mjs";
import { painted } from "./visual.mjs";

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
 * A started program. `reported()` resolves to the ms from exec until it reports its document shown
 * (the floor's and the viewer's trace lines); `painted(screenshot)` to the ms until the screen
 * settles (see visual.mjs), saving the final picture to `screenshot` when given.
 */
function started(run, reportLine) {
  return {
    run,
    pid: run.child.pid,
    reported: async () => {
      if (!reportLine) throw new Error("this program reports nothing: use painted()");
      return (await run.waitFor(reportLine, 300_000)).ms;
    },
    painted: (screenshot) => painted(run.started, run.child.pid, { screenshot }),
    stop: () => run.stop(),
    traceLines: () => run.lines.map((line) => line.text).filter((text) => text.startsWith("trace")),
  };
}

/** A settings file written once into a program's throw-away home. */
function writeSettings(env, folder, file, text) {
  const dir = path.join(env.XDG_CONFIG_HOME, folder);
  mkdirSync(dir, { recursive: true });
  writeFileSync(path.join(dir, file), text);
}

// Qt's web engine (Chromium) refuses to run as root with its sandbox on.
const QT_ENV = { QTWEBENGINE_DISABLE_SANDBOX: "1", QT_QPA_PLATFORM: "xcb" };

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
    /**
     * The floor with a static page. `tuned`: the viewer's own renderer settings; `preload`: the web
     * process started before the page is loaded; `stay`: it stays open (memory, screen watching).
     */
    floor(htmlPath, { tuned = false, preload = false, stay = false } = {}) {
      const env = home("floor");
      const options = [...(stay ? ["--stay"] : []), ...(tuned ? ["--tuned"] : []), ...(preload ? ["--preload"] : [])];
      const run = launch(floorBinary, [pathToFileURL(htmlPath).href, ...options], { env });
      return started(run, /^trace \S+ laid-out$/);
    },

    /** The viewer with a document on its command line; with tracing on. */
    orvelle(markdownPath) {
      const env = { ...home("orvelle"), ORVELLE_TRACE: "1" };
      const run = launch(orvelleBinary, [markdownPath], { env });
      return started(run, /^trace \S+ document-rendered$/);
    },

    /** ghostwriter with its live HTML preview beside the editor. */
    ghostwriter(markdownPath) {
      const env = home("ghostwriter", (env) =>
        writeSettings(
          env,
          "ghostwriter",
          "ghostwriter.conf",
          "[Preview]\nhtmlPreviewOpen=true\n[Save]\nautoSave=false\nbackupFile=false\n" +
            "[Session]\nrestoreSession=false\nrememberFileHistory=false\n",
        ),
      );
      return started(launch("ghostwriter", [markdownPath], { env: { ...env, ...QT_ENV } }));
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
      return started(launch("apostrophe", [markdownPath], { env }));
    },

    /** ReText with its live preview, drawn by Qt's web engine (`webEngine`) or by its text view. */
    retext(markdownPath, { webEngine }) {
      const env = home(webEngine ? "retext-webengine" : "retext", (env) =>
        writeSettings(
          env,
          "ReText project",
          "ReText.conf",
          `[General]\ndefaultPreviewState=live-preview\nuseWebEngine=${webEngine}\nautoSave=false\n`,
        ),
      );
      return started(launch("retext", [markdownPath], { env: { ...env, ...QT_ENV } }));
    },
  };
}
