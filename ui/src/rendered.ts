/**
 * The "document rendered" hook: reading tools (find, outline) rebuild what they hold about the
 * document each time a new rendering replaces the content element.
 */
type Listener = (content: HTMLElement) => void;

const listeners: Listener[] = [];

export function onDocumentRendered(listener: Listener): void {
  listeners.push(listener);
}

/** Called once the content element holds a new rendering; one failing tool spares the others. */
export function announceRendered(content: HTMLElement): void {
  for (const listener of listeners) {
    try {
      listener(content);
    } catch (error) {
      console.error("a reading tool failed to follow the new document", error);
    }
  }
}
