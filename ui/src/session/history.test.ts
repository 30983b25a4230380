import { describe, expect, it } from "vitest";
import { History, MAX_ENTRIES } from "./history";

const entry = (path: string) => ({ path, position: null });
const paths = (history: History, steps: number[]) =>
  steps.map((step) => history.peek(step)?.path ?? null);

describe("History", () => {
  it("moves back and forward and stops at both ends", () => {
    const history = new History();
    expect([history.canGo(-1), history.canGo(1), history.go(-1)]).toEqual([false, false, false]);
    for (const path of ["/a.md", "/b.md", "/c.md"]) history.push(entry(path));
    expect(history.current?.path).toBe("/c.md");
    expect([history.go(-1), history.go(-1), history.go(-1)]).toEqual([true, true, false]);
    expect(history.current?.path).toBe("/a.md");
    expect(paths(history, [-1, 1, 2, 3])).toEqual([null, "/b.md", "/c.md", null]);
    expect(history.go(2)).toBe(true);
    expect([history.canGo(1), history.canGo(-1)]).toEqual([false, true]);
  });

  it("drops the entries ahead when a new one comes after going back", () => {
    const history = new History();
    for (const path of ["/a.md", "/b.md", "/c.md"]) history.push(entry(path));
    history.go(-2);
    history.push(entry("/d.md"));
    expect(paths(history, [-1, 0, 1])).toEqual(["/a.md", "/d.md", null]);
  });

  it("keeps each entry's position, and the newest entries beyond its bound", () => {
    const history = new History();
    for (let i = 0; i < MAX_ENTRIES + 5; i++) history.push(entry(`/${i}.md`));
    const anchor = { key: "p:x", occurrence: 0, ordinal: 3, offset: 7, scrollTop: 400 };
    history.updatePosition(anchor);
    let steps = 0;
    while (history.go(-1)) steps++;
    expect(steps).toBe(MAX_ENTRIES - 1);
    expect(history.current?.path).toBe("/5.md");
    history.go(MAX_ENTRIES - 1);
    expect(history.current?.position).toEqual(anchor);
  });
});
