import path from "node:path";
const repo = "/work/wt-window";
process.env.ORVELLE_BINARY ??= path.join(repo, "build", "orvelle");
const { start, waitFor } = await import(`${repo}/tests/e2e/lib/app.mjs`);
const app = await start({ args: ["/tmp/window/big.md"] });
try {
  await app.browser.setTimeout({ script: 600_000 });
  await waitFor(() => app.execute(() => { const c = document.getElementById("content"); return !c.classList.contains("arriving") && c.childElementCount > 100; }), { timeout: 60_000 });
  console.log(await app.executeAsync((done) => {
    const content = document.getElementById("content");
    const children = [...content.children];
    const layout = () => void document.documentElement.offsetHeight;
    const geometry = () => children.map((c) => [c.offsetTop, c.offsetHeight, c.offsetWidth]);
    layout();
    const plain = geometry();
    const plainHeight = content.offsetHeight;
    const root = content.attachShadow({ mode: "open", slotAssignment: "manual" });
    root.innerHTML = "<div></div><slot></slot><div></div>";
    const slot = root.querySelector("slot");
    slot.assign(...children);
    layout();
    const slotted = geometry();
    const differ = plain.filter((g, i) => g.join() !== slotted[i].join()).length;
    const out = [`all ${children.length} assigned: ${differ} blocks differ in top/height/width; #content ${plainHeight} → ${content.offsetHeight} px`];
    // A window in the middle: its blocks' tops against the full layout, spacers from the full layout.
    for (const [a, b] of [[1000, 1040], [500, 520], [2200, children.length]]) {
      const first = plain[a][0];
      root.firstElementChild.style.height = `${first - plain[0][0]}px`;
      root.lastElementChild.style.height = `${(b < children.length ? plainHeight - plain[b][0] : 0)}px`;
      slot.assign(...children.slice(a, b));
      layout();
      const shifts = children.slice(a, b).map((c, k) => c.offsetTop - plain[a + k][0]);
      out.push(`window [${a}, ${b}): tops shifted by ${Math.min(...shifts)}…${Math.max(...shifts)} px; #content ${plainHeight} → ${content.offsetHeight} px`);
    }
    done(out.join("\n"));
  }));
} finally { await app.stop(); }
