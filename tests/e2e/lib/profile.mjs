// A throw-away profile per launch: its own XDG directories (so local storage starts empty),
// the canned dialog answers, and a stand-in web browser that only writes down what it was asked
// to open, so no test can ever reach a real browser or the network.
import { appendFileSync, chmodSync, existsSync, mkdirSync, mkdtempSync, readFileSync, writeFileSync } from "node:fs";
import os from "node:os";
import path from "node:path";

const browserSchemes = ["http", "https", "mailto"];

function writeFakeBrowser(root) {
  const log = path.join(root, "browser-opened.log");
  const script = path.join(root, "fake-browser.sh");
  writeFileSync(script, `#!/bin/sh\nprintf '%s\\n' "$1" >> '${log}'\n`);
  chmodSync(script, 0o755);
  const applications = path.join(root, "data", "applications");
  mkdirSync(applications, { recursive: true });
  writeFileSync(
    path.join(applications, "fake-browser.desktop"),
    [
      "[Desktop Entry]",
      "Type=Application",
      "Name=Fake browser",
      `Exec=${script} %u`,
      `MimeType=${browserSchemes.map((s) => `x-scheme-handler/${s};`).join("")}text/html;`,
      "NoDisplay=true",
      "",
    ].join("\n"),
  );
  const defaults = browserSchemes.map((s) => `x-scheme-handler/${s}=fake-browser.desktop`);
  const mimeapps = ["[Default Applications]", ...defaults, "text/html=fake-browser.desktop", ""].join("\n");
  mkdirSync(path.join(root, "config"), { recursive: true });
  writeFileSync(path.join(root, "config", "mimeapps.list"), mimeapps);
  return log;
}

/**
 * Makes a profile directory. `dir` reuses an existing one (to test what survives a restart);
 * `dialogAnswers` are the canned answers of the native dialogs, one per dialog shown.
 */
export function makeProfile({ dir, dialogAnswers } = {}) {
  const root = dir ?? mkdtempSync(path.join(os.tmpdir(), "orvelle-e2e-"));
  const browserLog = writeFakeBrowser(root);
  const env = {
    XDG_DATA_HOME: path.join(root, "data"),
    XDG_CONFIG_HOME: path.join(root, "config"),
    XDG_CACHE_HOME: path.join(root, "cache"),
    XDG_STATE_HOME: path.join(root, "state"),
  };
  // The host reads this file again at every dialog; once its answers are used up, the real
  // dialog shows.
  const answers = path.join(root, "dialog-answers.txt");
  const lines = (list) => list.map((answer) => answer + "\n").join("");
  writeFileSync(answers, lines(dialogAnswers ?? []));
  env.ORVELLE_TEST_DIALOGS = answers;
  return {
    dir: root,
    env,
    /** Queues more canned answers behind those not yet used. */
    answerDialogs: (...more) => appendFileSync(answers, lines(more)),
    /** Addresses handed to the default browser so far. */
    browserOpened: () => (existsSync(browserLog) ? readFileSync(browserLog, "utf8").split("\n").filter(Boolean) : []),
  };
}
