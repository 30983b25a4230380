// Where the end-to-end tests find the program under test and the shared documents.
import path from "node:path";
import { fileURLToPath } from "node:url";

export const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../../..");
export const binary = process.env.ORVELLE_BINARY ?? path.join(repoRoot, "build", "orvelle");
export const fixturesDir = path.join(repoRoot, "tests", "fixtures");

/** The absolute path of a shared test document under tests/fixtures. */
export function fixture(...parts) {
  return path.join(fixturesDir, ...parts);
}

/** The website base URL the binary was built with; the test build points it at 127.0.0.1. */
export const websiteBaseUrl = process.env.ORVELLE_E2E_WEBSITE ?? "http://127.0.0.1:47321";
