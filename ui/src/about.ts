// Placeholder until the About dialog lands.
export function wireAbout(): void {}
