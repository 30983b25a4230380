/**
 * The outline panel beside the document: the headings as a collapsible tree, toggled by the
 * toolbar's Outline button or F9. A click or Enter on an entry scrolls to its heading; the
 * entry of the section being read is marked through an IntersectionObserver, so scrolling
 * itself costs nothing. The open state is remembered; a narrow window hides the panel.
 */
import { isModalOpen } from "../keyboard";
import { byId } from "../dom";
import { reveal } from "../layout-window/slot-window";
import { onDocumentRendered } from "../document-events";
import { readSetting, writeSetting } from "../storage";
import { buildOutline, type OutlineEntry } from "./build";

export const OUTLINE_OPEN_KEY = "outline.open";
/** Narrower than this, the panel and a readable document do not fit side by side. */
const WIDE_ENOUGH = "(min-width: 760px)";
/** More entries than this would cost an outrageous document seconds and thousands of elements. */
export const MAX_OUTLINE_ENTRIES = 2000;
/** A heading counts as reached once its top enters the top eighth of the document area. */
const READING_BAND = "0px 0px -88% 0px";

interface OutlineElements {
  toggle: HTMLButtonElement;
  panel: HTMLElement;
  tree: HTMLElement;
  empty: HTMLElement;
  more: HTMLElement;
  scroll: HTMLElement;
}

let elements: OutlineElements | undefined;
let wanted = false;
let wide: MediaQueryList | undefined;
let followers: IntersectionObserver[] = [];
let entryButtons: HTMLButtonElement[] = [];
const headingButtons = new Map<Element, HTMLButtonElement>();
let marked: HTMLButtonElement | undefined;
/** A rendering the closed panel has not followed yet: it is built when the panel shows. */
let pending: HTMLElement | undefined;

function showPanel(): void {
  const { toggle, panel } = elements!;
  const fits = wide?.matches ?? true;
  const shown = wanted && fits;
  panel.hidden = !shown;
  // Where the panel cannot show, its button gives its room to the rest of the toolbar.
  toggle.hidden = !fits;
  toggle.setAttribute("aria-expanded", String(shown));
  // The document area makes room for the panel (see outline.css).
  document.documentElement.toggleAttribute("data-outline", shown);
  if (shown && pending) rebuild(pending);
}

export function setOutlineOpen(open: boolean): void {
  wanted = open;
  writeSetting(OUTLINE_OPEN_KEY, String(open));
  showPanel();
}

/** The entry that stands for a button in sight: its nearest unfolded ancestor's, if folded away. */
function entryInSight(button: HTMLButtonElement): HTMLButtonElement {
  for (let folded = button.closest("ul[hidden]"); folded; folded = button.closest("ul[hidden]")) {
    button = folded.parentElement!.querySelector<HTMLButtonElement>(":scope > .outline-row > .outline-entry")!;
  }
  return button;
}

/** Marks the entry of the section being read (or, folded away, the branch holding it). */
function markEntry(button: HTMLButtonElement | undefined, force = false): void {
  if (button === marked && !force) return;
  elements!.tree.querySelector("[aria-current]")?.removeAttribute("aria-current");
  marked = button;
  if (!button) return;
  button = entryInSight(button);
  button.setAttribute("aria-current", "location");
  // Keep the marked entry in sight inside the panel (a read per section change, not per scroll).
  const { panel } = elements!;
  const top = button.offsetTop;
  if (top < panel.scrollTop || top + button.offsetHeight > panel.scrollTop + panel.clientHeight) {
    panel.scrollTop = top - panel.clientHeight / 3;
  }
}

function scrollToHeading(entry: OutlineEntry, button: HTMLButtonElement): void {
  reveal(entry.heading);
  entry.heading.scrollIntoView({ block: "start" });
  markEntry(button);
}

function setBranchOpen(item: HTMLElement, open: boolean): void {
  const twisty = item.querySelector<HTMLButtonElement>(":scope > .outline-row > .outline-twisty");
  const branch = item.querySelector<HTMLElement>(":scope > ul");
  if (!twisty || !branch) return;
  twisty.setAttribute("aria-expanded", String(open));
  branch.hidden = !open;
  if (marked) markEntry(marked, true);
}

function renderEntries(entries: OutlineEntry[]): HTMLUListElement {
  const list = document.createElement("ul");
  for (const entry of entries) {
    const item = document.createElement("li");
    const row = document.createElement("div");
    row.className = "outline-row";
    if (entry.children.length) {
      const twisty = document.createElement("button");
      twisty.type = "button";
      twisty.className = "outline-twisty";
      twisty.tabIndex = -1;
      twisty.setAttribute("aria-label", `Fold ${entry.text}`);
      twisty.addEventListener("click", () =>
        setBranchOpen(item, twisty.getAttribute("aria-expanded") !== "true"),
      );
      row.append(twisty);
    } else {
      const spacer = document.createElement("span");
      spacer.className = "outline-twisty";
      row.append(spacer);
    }
    const button = document.createElement("button");
    button.type = "button";
    button.className = "outline-entry";
    button.dataset.level = String(entry.level);
    button.textContent = entry.text || "Untitled section";
    button.title = button.textContent;
    button.addEventListener("click", () => scrollToHeading(entry, button));
    entryButtons.push(button);
    headingButtons.set(entry.heading, button);
    row.append(button);
    item.append(row);
    if (entry.children.length) {
      item.append(renderEntries(entry.children));
      setBranchOpen(item, true);
    }
    list.append(item);
  }
  return list;
}

/**
 * Follows the reader: the marked entry is the last heading that has reached the reading band
 * at the top of the document area; once the document's end is in sight, the last heading in
 * sight, since the sections there can no longer reach the band.
 */
function followReading(content: HTMLElement, headings: HTMLElement[]): void {
  for (const observer of followers) observer.disconnect();
  followers = [];
  if (typeof IntersectionObserver === "undefined" || !headings.length) return;
  const root = elements!.scroll;
  const order = new Map(headings.map((heading, i) => [heading as Element, i]));
  const reached = new Array<boolean>(headings.length).fill(false);
  const inSight = new Array<boolean>(headings.length).fill(false);
  let atEnd = false;
  const mark = (): void => {
    const last = (atEnd ? inSight : reached).lastIndexOf(true);
    markEntry(last === -1 ? undefined : headingButtons.get(headings[last]));
  };
  // Reached or in sight: inside the observed area or already above it.
  const tracker = (states: boolean[]) => (records: IntersectionObserverEntry[]) => {
    for (const record of records) {
      const top = record.rootBounds?.top ?? 0;
      states[order.get(record.target)!] = record.isIntersecting || record.boundingClientRect.top < top;
    }
    mark();
  };
  followers.push(new IntersectionObserver(tracker(reached), { root, rootMargin: READING_BAND }));
  followers.push(new IntersectionObserver(tracker(inSight), { root }));
  for (const heading of headings) for (const observer of followers) observer.observe(heading);
  const lastBlock = content.lastElementChild;
  if (lastBlock) {
    const end = new IntersectionObserver(
      (records) => {
        atEnd = records[records.length - 1].intersectionRatio >= 1;
        mark();
      },
      { root, threshold: 1 },
    );
    end.observe(lastBlock);
    followers.push(end);
  }
}

/** Rebuilds the tree from the headings of the document just rendered. */
function rebuild(content: HTMLElement): void {
  const { tree, empty, more } = elements!;
  pending = undefined;
  entryButtons = [];
  headingButtons.clear();
  marked = undefined;
  const { entries, omitted } = buildOutline(content, MAX_OUTLINE_ENTRIES);
  tree.replaceChildren(...(entries.length ? [renderEntries(entries)] : []));
  empty.hidden = entries.length > 0;
  more.hidden = omitted === 0;
  more.textContent = `The first ${MAX_OUTLINE_ENTRIES.toLocaleString("en")} headings are listed; ${omitted.toLocaleString("en")} more are not.`;
  followReading(content, [...headingButtons.keys()] as HTMLElement[]);
}

/** A new rendering: followed at once while the panel shows, else when it next shows. */
function onRendered(content: HTMLElement): void {
  if (elements!.panel.hidden) {
    pending = content;
    for (const observer of followers) observer.disconnect();
    followers = [];
  } else {
    rebuild(content);
  }
}

/** Arrow keys move between the visible entries and fold or unfold a branch. */
function onTreeKeyDown(event: KeyboardEvent): void {
  const button = event.target;
  if (!(button instanceof HTMLButtonElement) || !button.classList.contains("outline-entry")) return;
  const item = button.closest("li")!;
  const visible = entryButtons.filter((entry) => entry.offsetParent !== null);
  const at = visible.indexOf(button);
  let next: HTMLButtonElement | undefined;
  if (event.key === "ArrowDown") next = visible[at + 1];
  else if (event.key === "ArrowUp") next = visible[at - 1];
  else if (event.key === "Home") next = visible[0];
  else if (event.key === "End") next = visible[visible.length - 1];
  else if (event.key === "ArrowRight") setBranchOpen(item, true);
  else if (event.key === "ArrowLeft") {
    const twisty = item.querySelector(":scope > .outline-row > .outline-twisty");
    if (twisty?.getAttribute("aria-expanded") === "true") setBranchOpen(item, false);
    else next = item.parentElement?.closest("li")?.querySelector<HTMLButtonElement>(".outline-entry") ?? undefined;
  } else return;
  event.preventDefault();
  next?.focus();
}

function onWindowKeyDown(event: KeyboardEvent): void {
  if (event.key !== "F9" || event.ctrlKey || event.metaKey || event.altKey || isModalOpen()) return;
  event.preventDefault();
  if (!(wide?.matches ?? true)) return;
  setOutlineOpen(!wanted);
}

/** Places the panel right under the toolbar and update bar, whatever their height. */
function trackDocumentAreaTop(): void {
  const { scroll, panel } = elements!;
  if (typeof ResizeObserver === "undefined") return;
  new ResizeObserver(() => {
    panel.style.setProperty("--outline-top", `${scroll.getBoundingClientRect().top}px`);
  }).observe(scroll);
}

export function wireOutline(): void {
  elements = {
    toggle: byId<HTMLButtonElement>("outline-toggle"),
    panel: byId("outline"),
    tree: byId("outline-tree"),
    empty: byId("outline-empty"),
    more: byId("outline-more"),
    scroll: byId("scroll"),
  };
  const { toggle, tree } = elements;
  wanted = readSetting(OUTLINE_OPEN_KEY) === "true";
  if (typeof window.matchMedia === "function") {
    wide = window.matchMedia(WIDE_ENOUGH);
    wide.addEventListener("change", showPanel);
  }
  toggle.addEventListener("click", () => setOutlineOpen(!wanted));
  tree.addEventListener("keydown", onTreeKeyDown);
  window.addEventListener("keydown", onWindowKeyDown);
  trackDocumentAreaTop();
  onDocumentRendered(onRendered);
  showPanel();
}
