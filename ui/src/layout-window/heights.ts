/**
 * The heights of a document's top-level blocks, for a window that lays out only the blocks near
 * the view: a block's height is what was measured when it was last laid out, or an estimate until
 * then. A block's height here is the distance from its top to the next block's top (collapsed
 * margins included), so the heights of a run of blocks add up to the room the run takes.
 *
 * Tops and "which block is at this offset" are answered in O(log n) from a Fenwick tree, so a
 * correction (an estimate replaced by a measurement) costs O(log n) even with 100,000 blocks.
 */
export class BlockHeights {
  /** Fenwick tree over the heights (1-based). */
  private tree: Float64Array = new Float64Array(1);
  private heights: number[] = [];
  private measured: boolean[] = [];

  get count(): number {
    return this.heights.length;
  }

  /** A block added at the end, with its estimated height. */
  append(estimate: number): void {
    const index = this.heights.length;
    if (index + 1 >= this.tree.length) this.grow();
    this.heights.push(0);
    this.measured.push(false);
    this.add(index, Math.max(0, estimate));
  }

  /** The height laid out for a block: it stays until the block is measured again. */
  measure(index: number, height: number): void {
    this.measured[index] = true;
    this.add(index, Math.max(0, height) - this.heights[index]);
  }

  /** A new estimate, kept only while the block has never been measured. */
  estimate(index: number, height: number): void {
    if (!this.measured[index]) this.add(index, Math.max(0, height) - this.heights[index]);
  }

  /**
   * After the column's width or the zoom changed: every height turns back into an estimate (the
   * old measurement is the best one there is) until its block is laid out again.
   */
  forgetMeasurements(): void {
    this.measured.fill(false);
  }

  isMeasured(index: number): boolean {
    return this.measured[index];
  }

  height(index: number): number {
    return this.heights[index];
  }

  /** The offset of a block's top from the first block's top (`count` gives the total). */
  top(index: number): number {
    let sum = 0;
    for (let i = index; i > 0; i -= i & -i) sum += this.tree[i];
    return sum;
  }

  get total(): number {
    return this.top(this.heights.length);
  }

  /** The block at an offset (the last one past the end, 0 before the start; -1 when empty). */
  indexAt(offset: number): number {
    const n = this.heights.length;
    if (!n) return -1;
    let index = 0;
    let step = 1;
    while (step * 2 <= n) step *= 2;
    // Largest index whose top is ≤ offset, by descending the tree.
    for (let rest = offset; step > 0; step >>= 1) {
      const next = index + step;
      if (next <= n && this.tree[next] <= rest) {
        index = next;
        rest -= this.tree[next];
      }
    }
    return Math.min(index, n - 1);
  }

  private add(index: number, delta: number): void {
    this.heights[index] += delta;
    for (let i = index + 1; i < this.tree.length; i += i & -i) this.tree[i] += delta;
  }

  /** Doubles the tree; rebuilt from the heights in O(n). */
  private grow(): void {
    const tree = new Float64Array(Math.max(16, this.tree.length * 2));
    // Every position passes its sum up, not only those holding blocks: the ones above will.
    for (let i = 1; i < tree.length; i++) {
      if (i <= this.heights.length) tree[i] += this.heights[i - 1];
      const parent = i + (i & -i);
      if (parent < tree.length) tree[parent] += tree[i];
    }
    this.tree = tree;
  }
}
