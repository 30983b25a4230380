/**
 * The largest picture a data: image may declare: 16,384 pixels either way, so at most 256
 * megapixels (a gigabyte once decoded). A PNG or GIF of one colour compresses a thousandfold,
 * so a few hundred kilobytes of document could ask the web view to decode gigabytes.
 */
export const MAX_IMAGE_SIDE = 16_384;

const DATA_URL = /^data:image\/(png|gif)((?:;[^,;]*)*?)(;base64)?,/i;

/** The first bytes of a data: URL's body (enough for an image header), or null. */
function headBytes(source: string, header: RegExpExecArray, count: number): Uint8Array | null {
  const body = source.slice(header[0].length);
  try {
    if (header[3]) {
      // Four base64 characters give three bytes; white space may sit anywhere in the body.
      const text = body.slice(0, Math.ceil(count / 3) * 4 + 64).replace(/\s+/g, "");
      const binary = atob(text.slice(0, Math.floor(text.length / 4) * 4));
      return Uint8Array.from(binary.slice(0, count), (c) => c.charCodeAt(0));
    }
    // Percent-encoded bytes, one by one (the header is binary, not UTF-8).
    const binary = body.slice(0, count * 3).replace(/%([0-9a-f]{2})/gi, (_, hex: string) => String.fromCharCode(parseInt(hex, 16)));
    return Uint8Array.from(binary.slice(0, count), (c) => c.charCodeAt(0) & 0xff);
  } catch {
    return null;
  }
}

/** Width and height that a data: PNG or GIF declares in its header, or null when unknown. */
export function declaredImageSize(source: string): { width: number; height: number } | null {
  const header = DATA_URL.exec(source);
  if (!header) return null;
  const bytes = headBytes(source, header, 24);
  if (!bytes) return null;
  const view = new DataView(bytes.buffer);
  const ascii = (from: number, to: number) => String.fromCharCode(...bytes.slice(from, to));
  if (bytes.length >= 24 && ascii(1, 4) === "PNG" && ascii(12, 16) === "IHDR") {
    return { width: view.getUint32(16), height: view.getUint32(20) };
  }
  if (bytes.length >= 10 && ascii(0, 4) === "GIF8") {
    return { width: view.getUint16(6, true), height: view.getUint16(8, true) };
  }
  return null;
}

/** Whether a data: image declares a picture too large to decode. */
export function isOversizedDataImage(source: string): boolean {
  const size = declaredImageSize(source);
  if (!size) return false;
  return size.width > MAX_IMAGE_SIDE || size.height > MAX_IMAGE_SIDE;
}
