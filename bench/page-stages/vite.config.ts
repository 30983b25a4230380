import { fileURLToPath } from "node:url";
import { defineConfig } from "vite";

const tracePath = fileURLToPath(new URL("../../ui/src/trace.ts", import.meta.url));
const standIn = fileURLToPath(new URL("./trace.ts", import.meta.url));

// The page's rendering pipeline alone, with the viewer's stylesheet, built as one page that a
// plain WebKit browser opens from a file. The page's trace module is swapped for one that
// keeps the stage times where the bench script can read them.
export default defineConfig({
  root: import.meta.dirname,
  base: "./",
  define: { __WEBSITE_BASE_URL__: JSON.stringify("http://127.0.0.1:47321") },
  plugins: [
    {
      name: "stage-recorder",
      enforce: "pre",
      async resolveId(source, importer) {
        const resolved = await this.resolve(source, importer, { skipSelf: true });
        return resolved?.id === tracePath ? standIn : null;
      },
    },
  ],
  build: {
    outDir: "../out/page-stages",
    emptyOutDir: true,
    target: "es2022",
    modulePreload: false,
    chunkSizeWarningLimit: 10_000,
  },
});
