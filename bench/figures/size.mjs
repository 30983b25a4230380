// Figure 6: the installed size and the page bundle's size.
import { execFileSync } from "node:child_process";
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import { pageBundleDir } from "../lib/floor_page.mjs";
import { fmt, verdict } from "../lib/stats.mjs";

function treeBytes(dir) {
  let bytes = 0;
  let files = 0;
  for (const entry of readdirSync(dir, { withFileTypes: true })) {
    const full = path.join(dir, entry.name);
    if (entry.isDirectory()) {
      const inner = treeBytes(full);
      bytes += inner.bytes;
      files += inner.files;
    } else if (entry.isFile()) {
      bytes += statSync(full).size;
      files += 1;
    }
  }
  return { bytes, files };
}

function installedSize(buildDir, strip) {
  const prefix = mkdtempSync(path.join(os.tmpdir(), "orvelle-bench-install-"));
  try {
    execFileSync("cmake", ["--install", buildDir, "--prefix", prefix, ...(strip ? ["--strip"] : [])], { stdio: "ignore" });
    return treeBytes(prefix);
  } finally {
    rmSync(prefix, { recursive: true, force: true });
  }
}

export async function sizeFigure(ctx) {
  const mb = (bytes) => fmt(bytes / 1e6, " MB");
  const plain = installedSize(ctx.buildDir, false);
  const stripped = installedSize(ctx.buildDir, true);
  const bundle = treeBytes(pageBundleDir(ctx.buildDir));
  // The development build scripts/run.sh makes, when there is one: its type decides its size.
  const devBuild = path.join(ctx.repo, "build");
  const devCache = path.join(devBuild, "CMakeCache.txt");
  const dev = existsSync(devCache) ? installedSize(devBuild, false) : null;
  const devType = dev ? (/^CMAKE_BUILD_TYPE:\w+=(.*)$/m.exec(readFileSync(devCache, "utf8"))?.[1] ?? "?") : "";
  return {
    data: { plain, stripped, bundle, dev },
    rows: [
      [
        6,
        "installed size, the package's way (Release, cmake --install --strip)",
        mb(stripped.bytes),
        "≤ 4 MB",
        verdict(stripped.bytes <= 4e6),
        `${stripped.files} files; unstripped ${mb(plain.bytes)}`,
      ],
      ...(dev ? [[6, `installed size of build/ (${devType}, scripts/run.sh's build), cmake --install`, mb(dev.bytes), `${dev.files} files`]] : []),
      [6, "page bundle (page/dist/)", mb(bundle.bytes), `${bundle.files} files, embedded in the binary`],
    ],
  };
}
