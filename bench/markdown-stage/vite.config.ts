import { defineConfig } from "vite";

// The markdown stage as one script that defines `MarkdownStage`: loaded by a plain page in
// WebKit, and imported by Node (which runs it as it is: the renderer needs no DOM).
export default defineConfig({
  root: import.meta.dirname,
  build: {
    outDir: "../out/markdown-stage",
    emptyOutDir: true,
    target: "es2022",
    lib: { entry: "entry.ts", name: "MarkdownStage", formats: ["iife"], fileName: () => "stage.js" },
  },
});
