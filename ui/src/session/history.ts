/**
 * Back and forward through the documents shown, as a browser does: each entry is a document
 * and the reading position it was left at; a new entry after going back drops the ones ahead.
 */
import type { Anchor } from "./position";

export interface Entry {
  path: string;
  position: Anchor | null;
}

/** Enough for any reading session; the oldest entries go first. */
export const MAX_ENTRIES = 200;

export class History {
  private entries: Entry[] = [];
  private index = -1;

  get current(): Entry | undefined {
    return this.entries[this.index];
  }

  /** The entry `step` away from the current one (-1 back, +1 forward), if there is one. */
  peek(step: number): Entry | undefined {
    return this.index < 0 ? undefined : this.entries[this.index + step];
  }

  canGo(step: number): boolean {
    return this.peek(step) !== undefined;
  }

  /** Makes the entry `step` away the current one; false when there is none. */
  go(step: number): boolean {
    if (!this.canGo(step)) return false;
    this.index += step;
    return true;
  }

  /** Adds an entry after the current one, dropping those ahead of it. */
  push(entry: Entry): void {
    this.entries.splice(this.index + 1, Infinity, entry);
    if (this.entries.length > MAX_ENTRIES) this.entries.splice(0, this.entries.length - MAX_ENTRIES);
    this.index = this.entries.length - 1;
  }

  /** Notes where the reader is in the current entry. */
  updatePosition(position: Anchor): void {
    if (this.current) this.current.position = position;
  }
}
