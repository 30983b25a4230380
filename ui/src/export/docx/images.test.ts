import { beforeEach, describe, expect, it, vi } from "vitest";
import { content } from "../../../../tests/fixtures/export/load";
import { all, first, unpack } from "../../../../tests/fixtures/export/docx";

const bridge = vi.hoisted(() => ({ invoke: vi.fn() }));
vi.mock(import("../../bridge"), async (original) => ({ ...(await original()), invoke: bridge.invoke }));

import { localFileUrl } from "../../bridge";
import { toDocx } from ".";
import { imageTypeOf } from "./images";

const PNG_BYTES = new Uint8Array([0x89, 0x50, 0x4e, 0x47, 1, 2, 3]);

/** An image as the renderer leaves it and the web view decoded it. */
function image(attrs: Record<string, string>, width: number, height = width): string {
  const id = `img-${Math.random().toString(36).slice(2)}`;
  sizes.set(id, [width, height]);
  const path = attrs["data-path"];
  const src = path === undefined ? {} : { src: localFileUrl(path) };
  const list = Object.entries({ ...src, ...attrs, id }).map(([k, v]) => `${k}="${v}"`).join(" ");
  return `<img ${list}>`;
}
const sizes = new Map<string, [number, number]>();

function decoded(html: string): HTMLElement {
  const root = content(html);
  for (const img of root.querySelectorAll("img")) {
    const [w, h] = sizes.get(img.id) ?? [0, 0];
    Object.defineProperty(img, "naturalWidth", { value: w });
    Object.defineProperty(img, "naturalHeight", { value: h });
  }
  return root;
}

beforeEach(() => {
  bridge.invoke.mockReset();
  bridge.invoke.mockResolvedValue(PNG_BYTES);
});

describe("imageTypeOf", () => {
  it.each([
    [{ "data-path": "/d/pic.PNG", src: "asset://x" }, "png"],
    [{ "data-path": "/d/photo.JPEG" }, "jpg"],
    [{ "data-path": "/d/a.jpg?x=1" }, "jpg"],
    [{ "data-path": "/d/a.gif#frag" }, "gif"],
    [{ src: "data:image/bmp;base64,AAAA" }, "bmp"],
    [{ src: "data:image/jpeg;base64,AAAA" }, "jpg"],
    [{ "data-path": "", src: "x.png" }, "png"],
    [{ "data-path": "/d/a.svg" }, undefined],
    [{ "data-path": "/d/a.webp" }, undefined],
    [{ src: "data:image/svg+xml;base64,AAAA" }, undefined],
    [{ "data-path": "/d/png" }, undefined],
    [{}, undefined],
  ])("%o -> %s", (attrs, type) => {
    const img = document.createElement("img");
    for (const [k, v] of Object.entries(attrs)) img.setAttribute(k, v);
    expect(imageTypeOf(img)).toBe(type);
  });
});

describe("toDocx pictures", () => {
  const extents = async (html: string) => {
    const parts = await unpack(await toDocx(decoded(html)));
    return all(parts.document, "wp:extent").map((e) => [e.getAttribute("cx"), e.getAttribute("cy")]);
  };

  it.each([
    [1200, 800, "5715000", "3810000"],
    [300, 200, "2857500", "1905000"],
    [601, 3, "5715000", "28575"],
    // Taller than the page's 9.69-inch text height: fitted to 930 pixels, aspect kept.
    [400, 1600, "2219325", "8858250"],
    [1200, 2400, "4429125", "8858250"],
  ])("a %i x %i image is embedded at its scaled extent", async (w, h, cx, cy) => {
    expect(await extents(`<p>${image({ "data-path": "/d/a.png" }, w, h)}</p>`)).toEqual([[cx, cy]]);
  });

  it("reads local files through read_binary in document order and embeds their bytes", async () => {
    const parts = await unpack(await toDocx(decoded(
      `<p>${image({ "data-path": "/d/one.png", alt: "One" }, 10)}</p><p>${image({ "data-path": "/d/two.JPEG" }, 20)}</p>`,
    )));
    expect(bridge.invoke.mock.calls).toEqual([
      ["read_binary", { path: "/d/one.png" }],
      ["read_binary", { path: "/d/two.JPEG" }],
    ]);
    const media = parts.files.filter((f) => f.startsWith("word/media/"));
    expect(media.map((f) => f.split(".").pop()).sort()).toEqual(["jpg", "png"]);
    const doc = first(parts.document, "wp:docPr")!;
    expect([doc.getAttribute("name"), doc.getAttribute("descr"), doc.getAttribute("title")]).toEqual(["One", "One", "One"]);
    expect(first(parts.document, "a:graphicFrameLocks")!.getAttribute("noChangeAspect")).toBe("1");
  });

  it("decodes inline Base64 data", async () => {
    const parts = await unpack(await toDocx(decoded(`<p>${image({ src: "data:image/png;base64,iVBORw==" }, 5)}</p>`)));
    expect(parts.files.filter((f) => f.startsWith("word/media/"))).toHaveLength(1);
    expect(bridge.invoke).not.toHaveBeenCalled();
  });

  it.each([
    ["an SVG", { "data-path": "/d/a.svg", alt: "Vector" }, 10, "Vector"],
    ["a WebP", { "data-path": "/d/a.webp" }, 10, "image"],
    ["an image still decoding", { "data-path": "/d/a.png", alt: "Late" }, 0, "Late"],
    ["a remote image", { src: "https://x.org/a.png", alt: "Remote" }, 10, "Remote"],
    ["invalid Base64", { src: "data:image/png;base64,@@@", alt: "Bad" }, 10, "Bad"],
  ])("%s becomes the grey placeholder", async (_name, attrs, width, label) => {
    const parts = await unpack(await toDocx(decoded(`<p>${image(attrs, width)}</p>`)));
    expect(first(parts.document, "w:drawing")).toBeUndefined();
    expect(first(parts.document, "w:t")!.textContent).toBe(`[Image: ${label}]`);
  });

  it("does not follow a data-path that the renderer did not write", async () => {
    const parts = await unpack(await toDocx(decoded(
      `<p>${image({ src: "data:image/png;base64,iVBORw==", "data-path": "/home/me/private.png", alt: "Planted" }, 10)}</p>`,
    )));
    expect(bridge.invoke).not.toHaveBeenCalled();
    expect(first(parts.document, "w:t")!.textContent).toBe("[Image: Planted]");
  });

  it("skips an image the host cannot read and goes on with the next", async () => {
    bridge.invoke.mockRejectedValueOnce("No such file or directory (os error 2)");
    const parts = await unpack(await toDocx(decoded(
      `<p>${image({ "data-path": "/d/gone.png", alt: "Gone" }, 10)}${image({ "data-path": "/d/ok.png" }, 10)}</p>`,
    )));
    expect(all(parts.document, "w:drawing")).toHaveLength(1);
    expect(first(parts.document, "w:t")!.textContent).toBe("[Image: Gone]");
  });
});
