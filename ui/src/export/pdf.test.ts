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

import { savePdf } from "./pdf";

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
