// Screenshots of the X root window (xwd) and how two of them differ. A difference made only of
// narrow strips — a blinking caret, a scrollbar fading in or out, a status line's counter — is not
// a change of the document on screen.
import { spawn } from "node:child_process";
import { writePng } from "./png.mjs";

function xwd() {
  return new Promise((resolve, reject) => {
    const child = spawn("xwd", ["-root", "-silent"], { stdio: ["ignore", "pipe", "pipe"] });
    const chunks = [];
    let stderr = "";
    child.stdout.on("data", (chunk) => chunks.push(chunk));
    child.stderr.on("data", (chunk) => (stderr += chunk));
    child.on("error", reject);
    child.on("exit", (code) => (code === 0 ? resolve(Buffer.concat(chunks)) : reject(new Error(`xwd failed (${code}): ${stderr.trim()}`))));
  });
}

/**
 * Takes a screenshot: {raw, width, height, pixels} with `pixels` (Uint32Array, 0x00RRGGBB)
 * decoded on first use. A window going away while xwd reads the screen can fail it: retried.
 */
export async function grab() {
  for (let attempt = 1; ; attempt++) {
    try {
      const raw = await xwd();
      let decoded = null;
      const header = decodeHeader(raw);
      return {
        raw,
        width: header.width,
        height: header.height,
        get pixels() {
          decoded ??= decodeXwd(raw).pixels;
          return decoded;
        },
      };
    } catch (error) {
      if (attempt >= 5) throw error;
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
  }
}

function decodeHeader(data) {
  const field = (index) => data.readUInt32BE(index * 4);
  return { width: field(4), height: field(5) };
}

/** Decodes a TrueColor xwd dump of 24 or 32 bits a pixel (what xwd writes for Xvfb's screens). */
export function decodeXwd(data) {
  const field = (index) => data.readUInt32BE(index * 4);
  const headerSize = field(0);
  const width = field(4);
  const height = field(5);
  const byteOrder = field(7); // 0: least significant byte first
  const bitsPerPixel = field(11);
  const bytesPerLine = field(12);
  const colours = field(19);
  if (bitsPerPixel !== 32 && bitsPerPixel !== 24) throw new Error(`xwd: ${bitsPerPixel} bits per pixel is not supported`);
  const bytes = bitsPerPixel / 8;
  const start = headerSize + colours * 12;
  const pixels = new Uint32Array(width * height);
  // The colour bytes of a pixel, lowest first (24 bits: three; 32 bits: three and a pad byte).
  const [low, mid, high] = byteOrder === 0 ? [0, 1, 2] : bytes === 4 ? [3, 2, 1] : [2, 1, 0];
  for (let y = 0; y < height; y++) {
    const row = start + y * bytesPerLine;
    for (let x = 0, at = row; x < width; x++, at += bytes) {
      pixels[y * width + x] = data[at + low] | (data[at + mid] << 8) | (data[at + high] << 16);
    }
  }
  return { width, height, pixels };
}

// A run of changed columns this narrow (a caret, a scrollbar), or a changed band this short (one
// line of a status bar), does not count as a change of what is shown.
const STRIP_PX = 16;
// Changed columns closer than this belong to the same run.
const COLUMN_GAP_PX = 4;

/**
 * Whether `b` shows something other than `a` beyond narrow strips: the changed columns are cut
 * into runs, and a run counts only when it is both wider and taller than a strip.
 */
export function differs(a, b) {
  if (a.raw && b.raw && a.raw.equals(b.raw)) return false;
  const { width, height } = a;
  const top = new Int32Array(width).fill(-1);
  const bottom = new Int32Array(width).fill(-1);
  const first = a.pixels;
  const second = b.pixels;
  for (let y = 0; y < height; y++) {
    const row = y * width;
    for (let x = 0; x < width; x++) {
      if (first[row + x] !== second[row + x]) {
        if (top[x] < 0) top[x] = y;
        bottom[x] = y;
      }
    }
  }
  let run = null;
  const significant = (r) => r !== null && r.last - r.first + 1 > STRIP_PX && r.bottom - r.top + 1 > STRIP_PX;
  for (let x = 0; x < width; x++) {
    if (top[x] < 0) continue;
    if (run && x - run.last <= COLUMN_GAP_PX) {
      run.last = x;
      run.top = Math.min(run.top, top[x]);
      run.bottom = Math.max(run.bottom, bottom[x]);
      continue;
    }
    if (significant(run)) return true;
    run = { first: x, last: x, top: top[x], bottom: bottom[x] };
  }
  return significant(run);
}

/** Saves a screenshot as PNG (the proof of what a program showed). */
export function savePng(path, shot) {
  writePng(path, shot.width, shot.height, (x, y) => {
    const value = shot.pixels[y * shot.width + x];
    return [(value >> 16) & 0xff, (value >> 8) & 0xff, value & 0xff];
  });
}
