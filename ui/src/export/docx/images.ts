/** Finds the pictures worth embedding and fetches their bytes, one image after the other. */
import { isLocalFileUrlOf } from "../../bridge";
import { readBinary } from "../../bridge-contract";
import type { CollectedImage, ImageType } from "./context";
import { MAX_PICTURE_HEIGHT, MAX_PICTURE_WIDTH } from "./styles";

const TYPE_WORDS = "png|jpe?g|gif|bmp";
const DATA_TYPE = new RegExp(`^data:image/(${TYPE_WORDS})`, "i");
const EXTENSION_TYPE = new RegExp(`\\.(${TYPE_WORDS})(?:[?#].*)?$`, "is");

/** The extension (or data type) decides; the bytes are never examined. */
export function imageTypeOf(image: Element): ImageType | undefined {
  const path = image.getAttribute("data-path");
  const source = path ? path : (image.getAttribute("src") ?? "");
  const word = (DATA_TYPE.exec(source) ?? EXTENSION_TYPE.exec(source))?.[1].toLowerCase();
  if (!word) return undefined;
  return (word === "jpeg" ? "jpg" : word) as ImageType;
}

function decodeBase64(text: string): Uint8Array {
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

async function imageBytes(image: Element): Promise<Uint8Array | undefined> {
  const path = image.getAttribute("data-path");
  if (path !== null) {
    // Only a path the renderer pointed the image at is read; raw HTML in the document could
    // otherwise name any file and have it copied into the saved document.
    if (!isLocalFileUrlOf(image.getAttribute("src") ?? "", path)) return undefined;
    const bytes: unknown = await readBinary(path);
    return bytes instanceof Uint8Array ? bytes : undefined;
  }
  const source = image.getAttribute("src") ?? "";
  if (!/^data:/i.test(source)) return undefined;
  return decodeBase64(source.split(",")[1] ?? "");
}

/** Pixels after scaling down to at most 600 wide and the page's text height, rounded half up. */
export function scaledSize(naturalWidth: number, naturalHeight: number): { width: number; height: number } {
  const scale = Math.min(1, MAX_PICTURE_WIDTH / naturalWidth, MAX_PICTURE_HEIGHT / naturalHeight);
  return { width: Math.round(naturalWidth * scale), height: Math.round(naturalHeight * scale) };
}

/** An image that cannot be embedded is simply left out; it becomes a placeholder later. */
export async function collectImages(root: Element): Promise<Map<Element, CollectedImage>> {
  const images = new Map<Element, CollectedImage>();
  for (const image of root.querySelectorAll("img")) {
    const type = imageTypeOf(image);
    if (!type || !image.naturalWidth) continue;
    try {
      const bytes = await imageBytes(image);
      if (!bytes || bytes.length === 0) continue;
      images.set(image, { bytes, type, ...scaledSize(image.naturalWidth, image.naturalHeight) });
    } catch {
      // unreadable file or invalid Base64: the image stays out
    }
  }
  return images;
}
