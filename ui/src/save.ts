// Placeholder until the Save-as menu lands.
export function wireSaveMenu(): void {}
export function setSaveMenuOpen(_open: boolean): void {}
