import { openUrl } from "./bridge-contract";
import { failureText } from "./failure-text";
import { showToast } from "./toast";
import { checkForUpdate, type UpdateOffer } from "./update-check";
import { dismissedVersion, dismissVersion, isAutoCheckOn, setAutoCheck } from "./update-settings";
import { applicationVersion } from "./version";

const STARTUP_DELAY_MS = 4000;
const CONNECTION_FAILED = "Could not reach the Orvelle website. Check your internet connection.";

/** The offer last shown in the update bar; the bar's buttons act on it. */
let rememberedOffer: UpdateOffer | null = null;

function byId<T extends HTMLElement>(id: string): T {
  return document.getElementById(id) as T;
}

export function showUpdateBar(offer: UpdateOffer): void {
  rememberedOffer = offer;
  const notes = offer.notes === "" ? "" : " " + offer.notes;
  byId("update-text").textContent = `Orvelle ${offer.version} is available.${notes}`;
  byId("update-bar").hidden = false;
}

export async function openDownload(url: string): Promise<void> {
  try {
    await openUrl(url);
  } catch (failure) {
    showToast(`Could not open the browser: ${failureText(failure)}`, true);
  }
}

/** The quiet check after start: silent on every failure and for the dismissed version. */
export async function startupCheck(): Promise<void> {
  if (!isAutoCheckOn()) return;
  const version = await applicationVersion();
  if (version === "") return;
  let offer: UpdateOffer | null;
  try {
    offer = await checkForUpdate(version);
  } catch {
    return;
  }
  if (offer !== null && offer.version !== dismissedVersion()) showUpdateBar(offer);
}

function downloadLink(offer: UpdateOffer): HTMLAnchorElement {
  const link = document.createElement("a");
  link.href = offer.url;
  link.textContent = "Download";
  link.addEventListener("click", (event) => {
    event.preventDefault();
    void openDownload(offer.url);
  });
  return link;
}

/** "Check for updates": runs whatever the settings say and shows even a dismissed version. */
export async function manualCheck(): Promise<void> {
  const button = byId<HTMLButtonElement>("check-updates");
  const status = byId("update-status");
  const version = await applicationVersion();
  if (version === "") {
    status.textContent = "Only works in the installed app.";
    return;
  }
  button.disabled = true;
  status.textContent = "Checking\u2026";
  try {
    const offer = await checkForUpdate(version);
    if (offer === null) {
      status.textContent = "You have the latest version.";
    } else {
      status.replaceChildren(`Version ${offer.version} is available. `, downloadLink(offer));
      showUpdateBar(offer);
    }
  } catch {
    status.textContent = CONNECTION_FAILED;
  } finally {
    button.disabled = false;
  }
}

/** Wires the update bar, the About dialog's update controls and the delayed start-up check. */
export function wireUpdates(): void {
  byId("update-download").addEventListener("click", () => {
    if (rememberedOffer !== null) void openDownload(rememberedOffer.url);
  });
  byId("update-later").addEventListener("click", () => {
    if (rememberedOffer !== null) dismissVersion(rememberedOffer.version);
    byId("update-bar").hidden = true;
  });
  byId("check-updates").addEventListener("click", () => void manualCheck());
  const autoUpdates = byId<HTMLInputElement>("auto-updates");
  autoUpdates.addEventListener("change", () => setAutoCheck(autoUpdates.checked));
  setTimeout(() => void startupCheck(), STARTUP_DELAY_MS);
}
