import { defineConfig } from "vitest/config";

// The website base URL is one build setting: CMake passes it in ORVELLE_WEBSITE_BASE_URL so
// that the page, the host's content security policy and its URL opener all agree.
const websiteBaseUrl = process.env.ORVELLE_WEBSITE_BASE_URL ?? "https://orvelle.app";

export default defineConfig({
  root: "ui",
  base: "./",
  publicDir: "public",
  define: {
    __WEBSITE_BASE_URL__: JSON.stringify(websiteBaseUrl),
  },
  // The workers are modules like the page's own scripts. Their files keep their names: the host's
  // start-up helper runs the parse worker's (assets/parse-worker.js) on the start-up document.
  worker: {
    format: "es",
    rolldownOptions: { output: { entryFileNames: "assets/[name].js" } },
  },
  build: {
    outDir: "../dist",
    emptyOutDir: true,
    target: "es2022",
    // Source maps would only bloat the embedded bundle.
    sourcemap: false,
  },
  test: {
    root: ".",
    environment: "jsdom",
    include: ["ui/src/**/*.test.ts", "tests/ui/**/*.test.ts"],
    setupFiles: ["ui/src/testing/markdown-stage-loaded.ts"],
  },
});
