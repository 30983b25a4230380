// The Debian package: what it holds validates, and its own binary, unpacked into a scratch
// root, opens a document to the rendered page. scripts/test.sh builds the package just before
// (scripts/package.sh); run alone, this test builds it when it is missing.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, readdirSync, readFileSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const buildDir = path.join(repo, process.env.ORVELLE_PACKAGE_BUILD_DIR ?? "build-package");
const version = /project\(Orvelle VERSION ([0-9.]+)/.exec(readFileSync(path.join(repo, "CMakeLists.txt"), "utf8"))[1];

function findPackage() {
  try {
    return readdirSync(buildDir).find((name) => /^orvelle_.*\.deb$/.test(name));
  } catch {
    return undefined;
  }
}

if (!findPackage()) {
  execFileSync("bash", ["scripts/package.sh"], {
    cwd: repo,
    stdio: ["ignore", "ignore", "inherit"],
    env: { ...process.env, ORVELLE_WEBSITE_BASE_URL: process.env.ORVELLE_E2E_WEBSITE ?? "http://127.0.0.1:47321" },
  });
}
const packageFile = path.join(buildDir, findPackage());
const root = mkdtempSync(path.join(os.tmpdir(), "orvelle-package-"));
execFileSync("dpkg-deb", ["-x", packageFile, root]);

// The helpers drive whichever binary ORVELLE_BINARY names, so they are loaded after it is set.
process.env.ORVELLE_BINARY = path.join(root, "usr", "bin", "orvelle");
const helper = path.join(root, "usr", "libexec", "orvelle", "orvelle-prerender");
const { start } = await import("./lib/app.mjs");
const { fixture } = await import("./lib/paths.mjs");
const { waitForDocument } = await import("./lib/viewer.mjs");

describe("Debian package", () => {
  it("is named for its version and architecture and computes its dependencies", () => {
    const arch = execFileSync("dpkg", ["--print-architecture"], { encoding: "utf8" }).trim();
    assert.equal(path.basename(packageFile), `orvelle_${version}_${arch}.deb`);
    const field = (name) => execFileSync("dpkg-deb", ["-f", packageFile, name], { encoding: "utf8" }).trim();
    assert.equal(field("Version"), version);
    assert.match(field("Depends"), /libwebkitgtk-6\.0-4 \(>= [^)]+\)/);
    assert.match(field("Depends"), /libgtk-4-1 \(>= [^)]+\)/);
  });

  it("installs a valid desktop entry, AppStream metadata, MIME type, icons and a stripped binary", () => {
    const share = path.join(root, "usr", "share");
    execFileSync("desktop-file-validate", [path.join(share, "applications", "app.orvelle.Orvelle.desktop")]);
    const metainfo = path.join(share, "metainfo", "app.orvelle.Orvelle.metainfo.xml");
    execFileSync("appstreamcli", ["validate", "--no-net", metainfo]);
    assert.match(readFileSync(metainfo, "utf8"), new RegExp(`<release version="${version.replaceAll(".", "\\.")}"`));
    assert.match(readFileSync(path.join(share, "mime", "packages", "app.orvelle.Orvelle.mime.xml"), "utf8"), /text\/markdown/);
    for (const size of ["32x32", "128x128", "128x128@2"]) {
      readFileSync(path.join(share, "icons", "hicolor", size, "apps", "app.orvelle.Orvelle.png"));
    }
    for (const binary of [process.env.ORVELLE_BINARY, helper]) {
      assert.match(execFileSync("file", ["-b", binary], { encoding: "utf8" }), /, stripped/, binary);
    }
  });

  it("runs: the unpacked binary answers --version and opens a document", async (t) => {
    assert.equal(execFileSync(process.env.ORVELLE_BINARY, ["--version"], { encoding: "utf8" }), `Orvelle ${version}\n`);
    const app = await start({ args: [fixture("export", "release-notes.md")], env: { ORVELLE_TRACE: "1" } });
    t.after(() => app.stop());
    const state = await waitForDocument(app, "Quote line one");
    assert.equal(state.fileName, "release-notes.md");
    assert.ok(await app.execute(() => document.querySelector("#content .katex") !== null));
    // The installed program finds its installed helper for the start-up document.
    assert.match(app.driver.output, /^trace [\d.]+ prerendered$/m);
  });
});
