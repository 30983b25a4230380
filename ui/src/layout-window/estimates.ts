/**
 * Heights of blocks never laid out, guessed from their kind (the element's name) and the length
 * of their text, and calibrated by the blocks measured: per kind, a least-squares line of height
 * over text length. Until a kind has two measurements of different lengths, the guess is the
 * prior (a paragraph of body text at the page's font), scaled by what measured blocks of any kind
 * showed about the lines' real length.
 */

/** The page's body text: 16 px at a line height of 1.6, about 80 characters a line. */
const LINE = 25.6;
const CHARACTERS_PER_LINE = 80;
/** Room a block takes besides its lines (margins, a table's or code block's padding). */
const MARGIN = 16;

interface Sums {
  n: number;
  x: number;
  y: number;
  xx: number;
  xy: number;
}

export class HeightEstimator {
  private kinds = new Map<string, Sums>();
  /** Measured over prior, over every kind: how the real column compares with the guess. */
  private measuredTotal = 0;
  private priorTotal = 0;

  /** A block laid out: its kind, its text's length and its measured height. */
  learn(kind: string, textLength: number, height: number): void {
    const sums = this.kinds.get(kind) ?? { n: 0, x: 0, y: 0, xx: 0, xy: 0 };
    sums.n += 1;
    sums.x += textLength;
    sums.y += height;
    sums.xx += textLength * textLength;
    sums.xy += textLength * height;
    this.kinds.set(kind, sums);
    this.measuredTotal += height;
    this.priorTotal += prior(textLength);
  }

  estimate(kind: string, textLength: number): number {
    const sums = this.kinds.get(kind);
    const spread = sums ? sums.n * sums.xx - sums.x * sums.x : 0;
    if (sums && spread > 0) {
      const slope = Math.max(0, (sums.n * sums.xy - sums.x * sums.y) / spread);
      const intercept = (sums.y - slope * sums.x) / sums.n;
      return Math.max(0, intercept + slope * textLength);
    }
    if (sums) return sums.y / sums.n; // one length seen: its mean height
    const scale = this.priorTotal > 0 ? this.measuredTotal / this.priorTotal : 1;
    return prior(textLength) * scale;
  }
}

function prior(textLength: number): number {
  return MARGIN + LINE * Math.max(1, Math.ceil(textLength / CHARACTERS_PER_LINE));
}
