// Documents written at test time (for content that depends on a port, for instance).
import { copyFileSync, mkdirSync, mkdtempSync, writeFileSync } from "node:fs";
import os from "node:os";
import path from "node:path";

/** A fresh folder; `files` maps names (with folders) to text, or to {copyOf: path} for a copy of a file. */
export function scratchFolder(files) {
  const dir = mkdtempSync(path.join(os.tmpdir(), "orvelle-doc-"));
  for (const [name, content] of Object.entries(files)) {
    const target = path.join(dir, name);
    mkdirSync(path.dirname(target), { recursive: true });
    if (typeof content === "string") writeFileSync(target, content);
    else copyFileSync(content.copyOf, target);
  }
  return dir;
}
