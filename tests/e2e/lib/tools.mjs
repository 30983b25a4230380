// The small C helpers under tests/e2e/tools, compiled on first use into a cache outside the
// repository, once per content.
import { createHash } from "node:crypto";
import { existsSync, mkdirSync, readFileSync, renameSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { run } from "./processes.mjs";

const toolsDir = path.join(path.dirname(fileURLToPath(import.meta.url)), "..", "tools");

/** The path of the compiled helper `name` (tools/<name>.c), built against the pkg-config `packages`. */
export async function toolBinary(name, packages) {
  const source = path.join(toolsDir, `${name}.c`);
  const digest = createHash("sha256").update(readFileSync(source)).digest("hex").slice(0, 12);
  const dir = path.join(os.tmpdir(), "orvelle-e2e-tools");
  const output = path.join(dir, `${name}-${digest}`);
  if (existsSync(output)) return output;
  mkdirSync(dir, { recursive: true });
  const flags = (await run("pkg-config", ["--cflags", "--libs", ...packages])).split(/\s+/);
  // Built under a private name and moved into place, so a concurrent run never sees half a file.
  const partial = `${output}.${process.pid}`;
  await run("cc", ["-O1", "-o", partial, source, ...flags]);
  renameSync(partial, output);
  return output;
}
