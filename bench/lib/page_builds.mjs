// Building one part of the page for a benchmark from the working tree or from a git revision's
// page sources, and naming the documents it runs on.
import { execFileSync } from "node:child_process";
import { mkdirSync, readdirSync, rmSync, statSync, symlinkSync } from "node:fs";
import { join } from "node:path";

/**
 * Runs `vite build` with the config in `bench/<folder>/` of the working tree (revision
 * undefined) or of a copy of a revision's `ui/` beside this tree's `bench/<folder>/`; answers
 * the root the build ran in (its output lands under `<root>/bench/out/`).
 */
export function buildForBench(root, folder, revision) {
  let base = root;
  if (revision) {
    base = join(root, "bench/out", `${folder}-source-${revision.replace(/[^\w.-]/g, "_")}`);
    rmSync(base, { recursive: true, force: true });
    mkdirSync(join(base, "bench"), { recursive: true });
    execFileSync("bash", ["-c", 'git archive "$1" ui | tar -x -C "$2"', "-", revision, base], { cwd: root });
    execFileSync("cp", ["-r", join(root, "bench", folder), join(base, "bench/")]);
    symlinkSync(join(root, "node_modules"), join(base, "node_modules"));
  }
  execFileSync("npx", ["vite", "build", "--logLevel", "error", "--config", join(base, "bench", folder, "vite.config.ts")], {
    cwd: base,
    stdio: ["ignore", "ignore", "inherit"],
  });
  return base;
}

/** The documents named in a comma-separated list, a folder standing for every Markdown file under it. */
export function documents(list) {
  return list.split(",").flatMap((entry) =>
    statSync(entry).isDirectory()
      ? readdirSync(entry, { recursive: true, encoding: "utf8" }).filter((name) => name.endsWith(".md")).sort().map((name) => join(entry, name))
      : [entry],
  );
}
