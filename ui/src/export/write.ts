import { writeFile } from "../bridge-contract";

const UNRESERVED = /[A-Za-z0-9\-_.!~*'()]/;

/**
 * Percent-encodes every UTF-8 byte of a path except ASCII letters, digits and - _ . ! ~ * ' ( ),
 * separators included, so that the path travels intact in one header.
 */
export function encodePathHeader(path: string): string {
  let encoded = "";
  for (const byte of new TextEncoder().encode(path)) {
    const char = String.fromCharCode(byte);
    encoded += byte < 0x80 && UNRESERVED.test(char)
      ? char
      : "%" + byte.toString(16).toUpperCase().padStart(2, "0");
  }
  return encoded;
}

/** Writes the bytes, exactly as given, to the path; rejects with the host's error text. */
export async function writeBytes(path: string, bytes: Uint8Array): Promise<void> {
  await writeFile(bytes, encodePathHeader(path));
}
