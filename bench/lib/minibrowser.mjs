// WebKit's MiniBrowser driven through WebKitWebDriver, for benchmarks that time page code in a
// plain web view (no viewer around it). `stop` ends the session and the driver.
import { remote } from "webdriverio";
import { freePort, startChild, stopChild, waitForPort } from "../../tests/e2e/lib/processes.mjs";

const MINIBROWSER = "/usr/lib/x86_64-linux-gnu/webkitgtk-6.0/MiniBrowser";

export async function startMiniBrowser() {
  const port = await freePort();
  const driver = startChild("WebKitWebDriver", [`--port=${port}`]);
  await waitForPort(port);
  const browser = await remote({
    hostname: "127.0.0.1",
    port,
    path: "/",
    logLevel: "error",
    capabilities: {
      browserName: "MiniBrowser",
      "wdio:enforceWebDriverClassic": true,
      "webkitgtk:browserOptions": { binary: MINIBROWSER, args: ["--automation"] },
    },
  });
  const stop = async () => {
    await browser.deleteSession().catch(() => {});
    await stopChild(driver);
  };
  return { browser, stop };
}
