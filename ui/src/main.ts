// Page start-up: every step in order, none waiting for another.
// First, so that its clock reads when the script began to run.
import { scriptStarted } from "./page-clock";
import { loadMarkdownStage } from "./render";
import { wireSaveMenu } from "./save";
import { wireAbout } from "./about";
import { wireUpdates } from "./updates";
import { wireTheme } from "./theme";
import { attachLinkHandler } from "./links";
import { attachGlobalKeys } from "./keys";
import { openInitialFile, subscribeToDrops, subscribeToOpenFile } from "./incoming";
import { openWithDialog } from "./viewer";
import { wireSession } from "./session";
import { traceMarkWith } from "./trace";
import { noticeRestart } from "./view-life";
import { wireFind } from "./find/find-bar";
import { wireZoom } from "./zoom";
import { wireOutline } from "./outline/panel";
import { isExportPage, runExportJob } from "./batch-export";
import { wireLayoutWindow } from "./layout-window/slot-window";

// The viewer loads its markdown stage when it first renders a document itself: the start-up
// document usually comes rendered by the host.
const viewerSteps: Array<[string, () => void]> = [
  ["save menu", wireSaveMenu],
  ["about dialog", wireAbout],
  ["update notifier", wireUpdates],
  ["link handler", () => attachLinkHandler(document.getElementById("content")!)],
  ["theme", wireTheme],
  ["open button", () => document.getElementById("open")!.addEventListener("click", () => void openWithDialog())],
  ["global keys", () => attachGlobalKeys(window)],
  ["document session", wireSession],
  ["find in page", wireFind],
  ["zoom", wireZoom],
  ["outline", wireOutline],
  ["layout window", () => wireLayoutWindow(document.getElementById("scroll")!)],
  ["drop report", subscribeToDrops],
  ["open-file event", subscribeToOpenFile],
  ["initial file", openInitialFile],
  ["restart notice", () => noticeRestart()],
];

// A command-line export needs the renderer and the theme, and nothing that waits for a user
// or reaches the network.
const exportSteps: Array<[string, () => void]> = [
  ["renderer", () => void loadMarkdownStage().catch(() => {})],
  ["theme", wireTheme],
  ["export job", () => void runExportJob().catch((error) => console.error("export job failed", error))],
];

const steps = isExportPage(location.search) ? exportSteps : viewerSteps;

const wiringStarted = performance.now();
// One faulty wiring step must not leave the page unable to open documents.
for (const [name, run] of steps) {
  try {
    run();
  } catch (error) {
    console.error(`start-up step "${name}" failed`, error);
  }
}

// The end-to-end harness waits for this before it acts.
document.documentElement.dataset.ready = "true";
// While tracing: the page's load until its script ran, the modules' own start, the wiring.
traceMarkWith("page-ready", [
  ["script-load", scriptStarted],
  ["modules", wiringStarted - scriptStarted],
  ["wiring", performance.now() - wiringStarted],
]);
