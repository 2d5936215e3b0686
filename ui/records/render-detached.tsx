// Draws React elements outside the visible screen and hands back their DOM, for pages that are
// printed without being shown (a batch of records, the calibration page).
import type { ReactElement } from 'react';
import { flushSync } from 'react-dom';
import { createRoot } from 'react-dom/client';

/** The DOM each element draws (its first element), copied so it outlives the drawing. */
export function renderDetached(elements: readonly ReactElement[]): HTMLElement[] {
  const container = document.createElement('div');
  const root = createRoot(container);
  try {
    flushSync(() =>
      root.render(
        <>
          {elements.map((element, index) => (
            <div key={index}>{element}</div>
          ))}
        </>,
      ),
    );
    return Array.from(container.children, (wrapper) =>
      (wrapper.firstElementChild as HTMLElement).cloneNode(true),
    ) as HTMLElement[];
  } finally {
    root.unmount();
  }
}
