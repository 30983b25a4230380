// Placeholder until notices land.
export function showToast(_text: string, _isError = false): void {}
