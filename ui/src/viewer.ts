// Placeholder until the viewer lands.
export function wireViewer(): void {}
