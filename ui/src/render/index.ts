// Placeholder until the rendering pipeline lands: escaped text, shown honestly.
export function initRenderer(): void {}

export function renderDocument(text: string, _path: string): void {
  const content = document.getElementById("content")!;
  const pre = document.createElement("pre");
  pre.textContent = text;
  content.replaceChildren(pre);
  content.hidden = false;
  document.getElementById("empty")!.hidden = true;
  document.getElementById("scroll")!.scrollTop = 0;
}
