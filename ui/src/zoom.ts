/**
 * Zoom of the document area: Ctrl/Cmd with Plus, =, Minus and 0, and Ctrl/Cmd with the wheel.
 * Only the rendered document on screen is zoomed (CSS zoom on the content element, reset by the
 * print rules), so print and PDF output are the same at every level. The level is remembered.
 */
import { hasCommandKey, isModalOpen } from "./keyboard";
import { readSetting, writeSetting } from "./storage";
import { rescale } from "./layout-window/slot-window";

export const ZOOM_KEY = "zoom";
/** Levels in per cent, as readers know them from browsers. */
export const ZOOM_LEVELS = [50, 67, 75, 80, 90, 100, 110, 125, 150, 175, 200, 250, 300] as const;
const DEFAULT_LEVEL = 100;
const INDICATOR_MS = 1200;

let level = DEFAULT_LEVEL;
let indicatorTimer: ReturnType<typeof setTimeout> | undefined;

/** A stored level if it is one of the steps, else 100 %. */
export function storedZoomLevel(stored: string | null): number {
  const value = Number(stored);
  return (ZOOM_LEVELS as readonly number[]).includes(value) ? value : DEFAULT_LEVEL;
}

/** The step after (1) or before (-1) a level, held at the ends. */
export function nextZoomLevel(from: number, direction: 1 | -1): number {
  const steps = ZOOM_LEVELS as readonly number[];
  if (direction > 0) return steps.find((step) => step > from) ?? steps[steps.length - 1];
  return [...steps].reverse().find((step) => step < from) ?? steps[0];
}

export function zoomLevel(): number {
  return level;
}

function showIndicator(): void {
  const indicator = document.getElementById("zoom-indicator");
  if (!indicator) return;
  indicator.textContent = `${level} %`;
  indicator.hidden = false;
  clearTimeout(indicatorTimer);
  indicatorTimer = setTimeout(() => (indicator.hidden = true), INDICATOR_MS);
}

function applyLevel(next: number): void {
  level = next;
  document.documentElement.style.setProperty("--document-zoom", String(level / 100));
}

/** Sets the level; the reader stays at the same place in the document. */
export function setZoomLevel(next: number, { announce = true } = {}): void {
  // A window of laid-out blocks holds the block being read itself: its spacers are estimates,
  // and the scroll position's share of the whole height is not the same place after a zoom.
  if (!rescale(() => applyLevel(next))) {
    const scroll = document.getElementById("scroll");
    const ratio = scroll && scroll.scrollHeight > 0 ? scroll.scrollTop / scroll.scrollHeight : 0;
    applyLevel(next);
    if (scroll) scroll.scrollTop = ratio * scroll.scrollHeight;
  }
  writeSetting(ZOOM_KEY, String(level));
  if (announce) showIndicator();
}

function onKeyDown(event: KeyboardEvent): void {
  if (!hasCommandKey(event) || event.altKey || isModalOpen()) return;
  // "+" comes as "=" or "+" with or without Shift depending on the layout; the keypad too.
  const key = typeof event.key === "string" ? event.key : "";
  if (key === "+" || key === "=") setZoomLevel(nextZoomLevel(level, 1));
  else if (key === "-" || key === "_") setZoomLevel(nextZoomLevel(level, -1));
  else if (key === "0" || event.code === "Numpad0") setZoomLevel(DEFAULT_LEVEL);
  else return;
  event.preventDefault();
}

/** Wheel travel, in pixels, that makes one step; a touchpad's small deltas add up to it. */
const WHEEL_STEP = 40;
let wheelTravel = 0;

function onWheel(event: WheelEvent): void {
  if (!hasCommandKey(event)) return;
  event.preventDefault();
  const pixels = event.deltaMode === WheelEvent.DOM_DELTA_PIXEL ? event.deltaY : event.deltaY * WHEEL_STEP;
  wheelTravel = Math.sign(pixels) === Math.sign(wheelTravel) ? wheelTravel + pixels : pixels;
  if (Math.abs(wheelTravel) < WHEEL_STEP) return;
  wheelTravel = 0;
  setZoomLevel(nextZoomLevel(level, pixels < 0 ? 1 : -1));
}

export function wireZoom(): void {
  // Nothing is shown yet: no place to keep and nothing to store, so the page is not laid out
  // here (a forced layout of the empty page cost start-up 7–39 ms).
  applyLevel(storedZoomLevel(readSetting(ZOOM_KEY)));
  window.addEventListener("keydown", onKeyDown);
  // Not passive: the wheel with Ctrl must not also scroll the document.
  window.addEventListener("wheel", onWheel, { passive: false });
}
