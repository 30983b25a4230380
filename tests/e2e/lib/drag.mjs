// Drops files on the viewer for real: a tiny GTK drag source window offers them, and xdotool
// drags from it onto the viewer, so the host's own drop handling receives a genuine X11 drop.
import { startChild, stopChild } from "./processes.mjs";
import { dragBetween, windowGeometry, windowsOfPid, xdotool } from "./input.mjs";
import { toolBinary } from "./tools.mjs";

function waitForLine(child, line, timeoutMs) {
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`drag source never said "${line}":\n${child.output}`)), timeoutMs);
    const check = () => {
      if (child.output.split("\n").includes(line)) {
        clearTimeout(timer);
        resolve();
      }
    };
    child.stdout.on("data", check);
    child.on("exit", () => {
      clearTimeout(timer);
      check();
      reject(new Error(`drag source ended before "${line}":\n${child.output}`));
    });
    check();
  });
}

/**
 * Drags `paths` from a helper window placed at `parking` onto the screen point `target`,
 * and waits until the drag has finished.
 */
export async function dropFiles(paths, target, parking = { x: 1060, y: 40 }) {
  const child = startChild(await toolBinary("drag-source", ["gtk4"]), paths, { env: process.env });
  try {
    await waitForLine(child, "ready", 15_000);
    const [windowId] = await windowsOfPid(child.pid);
    if (!windowId) throw new Error("the drag source window is not visible");
    await xdotool("windowmove", "--sync", windowId, parking.x, parking.y);
    const box = await windowGeometry(windowId);
    const from = { x: box.x + Math.round(box.width / 2), y: box.y + Math.round(box.height / 2) };
    await dragBetween(from, target);
    await waitForLine(child, "end", 15_000);
  } finally {
    await stopChild(child);
  }
}
