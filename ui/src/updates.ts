// Placeholder until the update notifier lands.
export function wireUpdates(): void {}
