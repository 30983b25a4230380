// Placeholder until themes land.
export function wireTheme(): void {}
