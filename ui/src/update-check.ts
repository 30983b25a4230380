/** The update manifest on the website, read into an offer, and version comparison. */

export interface UpdateOffer {
  version: string;
  date: string;
  notes: string;
  url: string;
}

const BASE_URL = __WEBSITE_BASE_URL__;
export const MANIFEST_URL = BASE_URL + "/latest.json";
export const DOWNLOAD_FALLBACK = BASE_URL + "/#download";
const TIME_LIMIT_MS = 8000;
const NOTES_LIMIT = 300;
const STRICT_VERSION = /^[0-9]+(\.[0-9]+)*$/;

/** 1 when a is newer, -1 when b is newer, 0 when they count as equal. */
export function compareVersions(a: string, b: string): number {
  const left = versionParts(a);
  const right = versionParts(b);
  for (let i = 0; i < Math.max(left.length, right.length); i++) {
    const x = left[i] ?? 0n;
    const y = right[i] ?? 0n;
    if (x !== y) return x > y ? 1 : -1;
  }
  return 0;
}

// Each part counts as the number its leading digits spell ("beta" and "" count 0); BigInt
// keeps very long digit runs exact.
function versionParts(version: string): bigint[] {
  return version.split(/[.-]/).map((part) => BigInt(/^[0-9]+/.exec(part)?.[0] ?? "0"));
}

/** The first `limit` UTF-16 units, one fewer when the cut would split a surrogate pair. */
function cutUnits(text: string, limit: number): string {
  if (text.length <= limit) return text;
  const last = text.charCodeAt(limit - 1);
  const next = text.charCodeAt(limit);
  const splitsPair = last >= 0xd800 && last <= 0xdbff && next >= 0xdc00 && next <= 0xdfff;
  return text.slice(0, splitsPair ? limit - 1 : limit);
}

function textOr(value: unknown, fallback: string): string {
  return typeof value === "string" ? value : fallback;
}

/** Reads a parsed manifest; throws "bad latest.json" unless it names a strict version. */
function readManifest(manifest: unknown): UpdateOffer {
  const fields = (typeof manifest === "object" && manifest !== null ? manifest : {}) as Record<
    string,
    unknown
  >;
  const version = fields.version;
  if (typeof version !== "string" || !STRICT_VERSION.test(version)) {
    throw new Error("bad latest.json");
  }
  const url = fields.url;
  return {
    version,
    date: textOr(fields.date, ""),
    notes: cutUnits(textOr(fields.notes, ""), NOTES_LIMIT),
    url: typeof url === "string" && url.startsWith(BASE_URL + "/") ? url : DOWNLOAD_FALLBACK,
  };
}

async function fetchManifest(signal: AbortSignal): Promise<unknown> {
  const response = await fetch(MANIFEST_URL, { cache: "no-store", signal });
  if (!response.ok) throw new Error(`HTTP ${response.status}`);
  return JSON.parse(await response.text());
}

/**
 * Asks the website for its newest version. Answers the offer when that version is newer than
 * `current`, null when it is not; rejects on a network error, an HTTP failure, a body that is
 * not JSON, a bad version, or when the whole exchange (body included) outlasts the limit.
 */
export async function checkForUpdate(current: string): Promise<UpdateOffer | null> {
  const controller = new AbortController();
  // Racing against the abort as well makes the limit hold even for a body that ignores it.
  const timedOut = new Promise<never>((_, reject) => {
    controller.signal.addEventListener("abort", () => reject(new Error("timed out")));
  });
  const timer = setTimeout(() => controller.abort(), TIME_LIMIT_MS);
  try {
    const manifest = await Promise.race([fetchManifest(controller.signal), timedOut]);
    const offer = readManifest(manifest);
    return compareVersions(offer.version, current) === 1 ? offer : null;
  } finally {
    clearTimeout(timer);
  }
}
