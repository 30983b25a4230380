import { defineConfig } from "vite";

// The markdown stage as one script that defines `MarkdownStage`: loaded by a plain page in
// WebKit, and evaluated by Node as it is (the renderer needs no DOM).
export default defineConfig({
  root: import.meta.dirname,
  build: {
    outDir: "../out/markdown-stage",
    emptyOutDir: true,
    target: "es2022",
    // names kept for the CPU profiles (minifying moves the figures by less than their spread)
    minify: false,
    lib: { entry: "entry.ts", name: "MarkdownStage", formats: ["iife"], fileName: () => "stage.js" },
  },
});
