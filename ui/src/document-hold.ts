/**
 * A PDF is a print of the page as it stands, so while one is being made the page must keep
 * showing the document the user chose to save. The save holds the document; opens meanwhile
 * still read their files, but wait with everything they would change on the page until the
 * hold is released.
 */
let current: Promise<void> | null = null;

/** Holds the shown document until the returned function is called (a second call is harmless). */
export function holdDocument(): () => void {
  let release!: () => void;
  const held = new Promise<void>((resolve) => (release = resolve));
  current = held;
  return () => {
    if (current === held) current = null;
    release();
  };
}

/** Whether an open must wait now before it changes the page. */
export function documentHeld(): boolean {
  return current !== null;
}

/** Resolves once no hold is left. */
export async function documentReleased(): Promise<void> {
  while (current) await current;
}
