import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { showToast } from "./toast";

const toast = () => document.getElementById("toast")!;

beforeEach(() => {
  document.body.innerHTML = '<div id="toast" role="status" aria-live="polite" hidden></div>';
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

describe("showToast", () => {
  it.each([
    ["a notice", false, 3500],
    ["an error notice", true, 8000],
  ])("shows %s for its own time", (_name, isError, ms) => {
    showToast("Saved plan.docx", isError);
    expect([toast().hidden, toast().textContent, toast().classList.contains("error")]).toEqual([false, "Saved plan.docx", isError]);
    vi.advanceTimersByTime(ms - 1);
    expect(toast().hidden).toBe(false);
    vi.advanceTimersByTime(1);
    expect(toast().hidden).toBe(true);
  });

  it("restarts the timer with each notice and drops the error class for an ordinary one", () => {
    showToast("Could not save: x", true);
    vi.advanceTimersByTime(7000);
    showToast("Saved y");
    expect(toast().classList.contains("error")).toBe(false);
    expect(toast().textContent).toBe("Saved y");
    vi.advanceTimersByTime(3499);
    expect(toast().hidden).toBe(false);
    vi.advanceTimersByTime(1);
    expect(toast().hidden).toBe(true);
    vi.advanceTimersByTime(10000);
    expect(toast().hidden).toBe(true);
  });
});
