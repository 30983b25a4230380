import { describe, expect, it } from "vitest";
import { directoryOf, fileNameOf, isAbsolutePath, resolvePath } from "./paths";

describe("path helpers", () => {
  it.each([
    ["/a/b", true],
    ["\\share\\x", true],
    ["C:\\docs", true],
    ["c:/docs", true],
    ["C:docs", false],
    ["notes.md", false],
    ["", false],
  ])("isAbsolutePath(%j) is %s", (path, expected) => {
    expect(isAbsolutePath(path)).toBe(expected);
  });

  it.each([
    ["/a/b/c.md", "/a/b", "c.md"],
    ["/c.md", "", "c.md"],
    ["README", "README", "README"],
    ["C:\\docs\\plan.md", "C:\\docs", "plan.md"],
    ["/a/mixed\\name.md", "/a/mixed", "name.md"],
    ["/a/b/", "/a/b", ""],
  ])("directoryOf / fileNameOf of %j", (path, dir, name) => {
    expect(directoryOf(path)).toBe(dir);
    expect(fileNameOf(path)).toBe(name);
  });
});

describe("resolvePath", () => {
  it.each([
    ["/data/notes", "img/a%20b.png", "/data/notes/img/a b.png"],
    ["/data/notes", "../x.md?v=1#top", "/data/x.md"],
    ["/data/notes", "/srv/x.png", "/srv/x.png"],
    ["/data/notes", "/srv/../x.png", "/srv/../x.png"],
    ["C:\\docs", "img/p.png", "C:\\docs\\img\\p.png"],
    ["C:\\docs", "C:/abs.png", "C:/abs.png"],
    ["", "x.png", "/x.png"],
    ["/data/notes", "./a/./b//c.png", "/data/notes/a/b/c.png"],
    ["/data/notes", "../../../../x.md", "x.md"],
    ["/data/notes", "bad%zzname.md", "/data/notes/bad%zzname.md"],
    ["/data/notes", "caf%C3%A9.md#x", "/data/notes/café.md"],
    ["/data/notes", "%3Fq.md", "/data/notes"],
  ])("resolvePath(%j, %j) is %j", (dir, ref, expected) => {
    expect(resolvePath(dir, ref)).toBe(expected);
  });
});
