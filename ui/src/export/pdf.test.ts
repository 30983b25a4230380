import { beforeEach, describe, expect, it, vi } from "vitest";

type Handler = (payload: unknown) => void;
const bridge = vi.hoisted(() => {
  const state = { handlers: new Set<(payload: unknown) => void>(), unsubscribed: 0 };
  return {
    state,
    invoke: vi.fn(),
    listen: vi.fn(async (_name: string, handler: (payload: unknown) => void) => {
      state.handlers.add(handler);
      return () => {
        state.unsubscribed++;
        state.handlers.delete(handler);
      };
    }),
  };
});
vi.mock("../bridge", () => ({ invoke: bridge.invoke, listen: bridge.listen }));

import { PDF_DONE_BOUND_MS, savePdf } from "./pdf";

const emit = (payload: unknown) => [...bridge.state.handlers].forEach((h: Handler) => h(payload));
const PATH = "/tmp/My Docs/Café.pdf";

beforeEach(() => {
  bridge.invoke.mockReset();
  bridge.listen.mockClear();
  bridge.state.handlers.clear();
  bridge.state.unsubscribed = 0;
});

describe("savePdf", () => {
  it("subscribes before invoking, ignores other paths and settles on its own path", async () => {
    bridge.invoke.mockImplementation(async () => {
      expect(bridge.state.handlers.size).toBe(1);
      return null;
    });
    let settled = false;
    const saving = savePdf(PATH).then(() => (settled = true));
    await vi.waitFor(() => expect(bridge.invoke).toHaveBeenCalledWith("export_pdf", { path: PATH }));
    emit({ path: "/tmp/earlier.pdf", ok: true, error: null });
    emit({ path: PATH.normalize("NFD"), ok: true, error: null });
    await Promise.resolve();
    expect(settled).toBe(false);
    expect(bridge.state.handlers.size).toBe(1);
    emit({ path: PATH, ok: true, error: null });
    await saving;
    expect(bridge.state.handlers.size).toBe(0);
  });

  it("accepts a report that arrives before the command answers", async () => {
    bridge.invoke.mockImplementation(async () => {
      emit({ path: PATH, ok: true, error: null });
      return null;
    });
    await expect(savePdf(PATH)).resolves.toBeUndefined();
    expect(bridge.state.handlers.size).toBe(0);
  });

  it.each([
    ["the host's reason", "the PDF could not be written", "the PDF could not be written"],
    ["a stock text when no reason is given", null, "PDF export failed"],
    ["a stock text for an empty reason", "", "PDF export failed"],
  ])("fails with %s", async (_name, error, message) => {
    bridge.invoke.mockResolvedValue(null);
    const saving = savePdf(PATH);
    await vi.waitFor(() => expect(bridge.invoke).toHaveBeenCalled());
    emit({ path: PATH, ok: false, error });
    await expect(saving).rejects.toThrow(new Error(message));
    expect(bridge.state.handlers.size).toBe(0);
  });

  it("fails with the command's own error text and unsubscribes", async () => {
    bridge.invoke.mockRejectedValue("the window is not ready");
    await expect(savePdf(PATH)).rejects.toBe("the window is not ready");
    expect(bridge.state.unsubscribed).toBe(1);
    expect(bridge.state.handlers.size).toBe(0);
  });
});

describe("savePdf without a report", () => {
  beforeEach(() => {
    vi.useFakeTimers();
    delete window.__orvelleTestPdfDoneBoundMs;
    return () => vi.useRealTimers();
  });

  /** Starts a save and answers when (in fake milliseconds) it failed, and with what. */
  async function failureTime(saving: Promise<void>): Promise<{ at: number; message: string }> {
    const start = Date.now();
    let failure: { at: number; message: string } | undefined;
    saving.catch((error: Error) => (failure = { at: Date.now() - start, message: error.message }));
    for (let step = 0; step < 300 && !failure; step++) await vi.advanceTimersByTimeAsync(1000);
    return failure!;
  }

  it.each([
    ["the command answered", async () => null],
    ["the command never answers", () => new Promise(() => {})],
  ])("fails after the bound when %s, unsubscribes, and ignores a late report", async (_name, answer) => {
    bridge.invoke.mockImplementation(answer);
    const failure = await failureTime(savePdf(PATH));
    expect(failure).toEqual({ at: PDF_DONE_BOUND_MS, message: "the PDF export gave no answer within 120 seconds" });
    expect(bridge.state.handlers.size).toBe(0);
    emit({ path: PATH, ok: true, error: null }); // too late: no handler left to act on it
  });

  it("a report in time wins, and the bound fires no failure afterwards", async () => {
    bridge.invoke.mockResolvedValue(null);
    const saving = savePdf(PATH);
    await vi.advanceTimersByTimeAsync(PDF_DONE_BOUND_MS - 1);
    emit({ path: PATH, ok: true, error: null });
    await expect(saving).resolves.toBeUndefined();
    expect(vi.getTimerCount()).toBe(0);
  });

  it.each([
    [1500, 1500],
    ["1500", PDF_DONE_BOUND_MS],
    [0, PDF_DONE_BOUND_MS],
    [-5, PDF_DONE_BOUND_MS],
    [{ id: "clobbered" }, PDF_DONE_BOUND_MS],
  ])("the test hook %j gives a bound of %i ms", async (hook, bound) => {
    window.__orvelleTestPdfDoneBoundMs = hook;
    bridge.invoke.mockResolvedValue(null);
    const failure = await failureTime(savePdf(PATH));
    expect(Math.ceil(failure.at / 1000) * 1000).toBe(Math.ceil(bound / 1000) * 1000);
  });
});
