import { beforeEach, describe, expect, it, vi } from "vitest";

const bridge = vi.hoisted(() => ({ invokeRaw: vi.fn() }));
vi.mock("../bridge", () => bridge);

import { encodePathHeader, writeBytes } from "./write";

beforeEach(() => {
  bridge.invokeRaw.mockReset();
});

describe("file writer", () => {
  it.each([
    ["/Users/me/My Notes/Café.txt", "%2FUsers%2Fme%2FMy%20Notes%2FCaf%C3%A9.txt"],
    ["a+b:c\\d", "a%2Bb%3Ac%5Cd"],
    ["-_.!~*'()", "-_.!~*'()"],
    ["100%#?&=", "100%25%23%3F%26%3D"],
    ["\u{1F600}", "%F0%9F%98%80"],
    // A lone surrogate has no UTF-8 form: it travels as U+FFFD, which the host accepts.
    ["/t/a\ud800b.txt", "%2Ft%2Fa%EF%BF%BDb.txt"],
    ["/t/\udc00\ud83d", "%2Ft%2F%EF%BF%BD%EF%BF%BD"],
  ])("%s travels as %s", (path, encoded) => {
    expect(encodePathHeader(path)).toBe(encoded);
  });

  it("sends the bytes unchanged as the raw body with only the x-path header", async () => {
    bridge.invokeRaw.mockResolvedValue(null);
    const bytes = new Uint8Array([0, 0xff, 0x0d, 0x0a]);
    await expect(writeBytes("/t/a b.txt", bytes)).resolves.toBeUndefined();
    expect(bridge.invokeRaw).toHaveBeenCalledWith("write_file", bytes, { "x-path": "%2Ft%2Fa%20b.txt" });
  });

  it("passes the host's error text on unchanged", async () => {
    bridge.invokeRaw.mockRejectedValue("No such file or directory (os error 2)");
    await expect(writeBytes("/missing/x.txt", new Uint8Array())).rejects.toBe("No such file or directory (os error 2)");
  });
});
