import { beforeEach, describe, expect, it, vi } from "vitest";
import { loadSkeleton } from "./testing/skeleton";
import { RESTARTED_NOTICE, noticeRestart } from "./view-life";

vi.mock("./bridge", () => ({ invoke: vi.fn(() => Promise.resolve(null)) }));

beforeEach(() => loadSkeleton());

describe("restart notice", () => {
  it.each([
    ["?restarted", RESTARTED_NOTICE],
    ["?trace&restarted", RESTARTED_NOTICE],
    ["", null],
    ["?trace", null],
  ])("page address %j", (search, notice) => {
    noticeRestart(search);
    const toast = document.getElementById("toast")!;
    expect(toast.hidden ? null : toast.textContent).toBe(notice);
  });
});
