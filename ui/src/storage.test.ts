import { afterEach, describe, expect, it, vi } from "vitest";
import { readSetting, writeSetting } from "./storage";

describe("settings storage", () => {
  afterEach(() => {
    vi.restoreAllMocks();
    localStorage.clear();
  });

  it("round-trips a value and reads an absent key as null", () => {
    expect(readSetting("theme")).toBeNull();
    writeSetting("theme", "dark");
    expect(readSetting("theme")).toBe("dark");
  });

  it("swallows failures of a storage that cannot be read or written", () => {
    vi.spyOn(Storage.prototype, "getItem").mockImplementation(() => {
      throw new DOMException("denied", "SecurityError");
    });
    vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new DOMException("full", "QuotaExceededError");
    });
    expect(readSetting("theme")).toBeNull();
    expect(() => writeSetting("theme", "dark")).not.toThrow();
  });
});
