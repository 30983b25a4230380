import { defineConfig } from "vite";

// The start-up helper's script: the page's markdown stage as one classic script, which the host
// embeds and hands to its helper process (see ui/src/render/prerender-entry.ts).
export default defineConfig({
  build: {
    outDir: "dist-prerender",
    emptyOutDir: true,
    target: "es2022",
    sourcemap: false,
    lib: {
      entry: "ui/src/render/prerender-entry.ts",
      formats: ["iife"],
      name: "OrvellePrerender",
      fileName: () => "prerender.js",
    },
  },
});
