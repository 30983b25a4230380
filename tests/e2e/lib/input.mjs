// Real X11 input through xdotool. WebDriver's own click, keys and actions do not reach a GTK 4
// window with this WebKitGTK, so the tests press keys and click like a user would.
import { run, sleep } from "./processes.mjs";

export function xdotool(...args) {
  return run("xdotool", args.map(String));
}

/** The visible X11 windows of a process (GTK sets _NET_WM_PID). */
export async function windowsOfPid(pid) {
  try {
    const out = await xdotool("search", "--onlyvisible", "--pid", pid);
    return out.split("\n").filter(Boolean);
  } catch {
    return []; // xdotool exits non-zero when nothing matches
  }
}

/** Visible windows whose title matches a (case-insensitive) regular expression. */
export async function windowsNamed(pattern) {
  try {
    const out = await xdotool("search", "--onlyvisible", "--name", pattern);
    return out.split("\n").filter(Boolean);
  } catch {
    return [];
  }
}

export async function windowName(windowId) {
  return xdotool("getwindowname", windowId);
}

/** Absolute position and size of a window on the screen. */
export async function windowGeometry(windowId) {
  const { X, Y, WIDTH, HEIGHT } = shellValues(await xdotool("getwindowgeometry", "--shell", windowId));
  return { x: X, y: Y, width: WIDTH, height: HEIGHT };
}

/** xdotool's "--shell" output (KEY=value lines) as an object of numbers. */
function shellValues(out) {
  return Object.fromEntries(out.split("\n").map((line) => line.split("=")).map(([k, v]) => [k, +v]));
}

export async function pointerLocation() {
  const { X, Y } = shellValues(await xdotool("getmouselocation", "--shell"));
  return { x: X, y: Y };
}

export async function pointerAt(x, y) {
  await xdotool("mousemove", "--sync", Math.round(x), Math.round(y));
}

/** A click with `button` (1 left, 2 middle, 3 right). */
export async function clickAt(x, y, button = 1) {
  await xdotool("mousemove", "--sync", Math.round(x), Math.round(y), "click", String(button));
}

/** Gives the window the keyboard focus; there is no window manager to do it. */
export async function focusWindow(windowId) {
  await xdotool("windowfocus", "--sync", windowId);
}

/** A key combination such as "ctrl+o" or "ctrl+shift+s", sent to the focused window. */
export async function pressKey(combo) {
  await xdotool("key", "--clearmodifiers", combo);
}

/** Types ASCII text into the focused window. */
export async function typeText(text) {
  if (!/^[\x20-\x7e]*$/.test(text)) throw new Error("typeText handles printable ASCII only");
  await xdotool("type", "--delay", "15", text);
}

/** Presses button 1 at one point, drags through steps and releases at another (a real drag). */
export async function dragBetween(from, to, steps = 12) {
  await xdotool("mousemove", "--sync", from.x, from.y, "mousedown", "1");
  for (let i = 1; i <= steps; i++) {
    const x = Math.round(from.x + ((to.x - from.x) * i) / steps);
    const y = Math.round(from.y + ((to.y - from.y) * i) / steps);
    await xdotool("mousemove", x, y);
    await sleep(40); // lets the drag protocol answer each motion, as a hand would
  }
  await sleep(200);
  await xdotool("mouseup", "1");
}
