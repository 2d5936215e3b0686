// Moves a component with the mouse: a press records the pointer's offset from the component's
// position, then the document's mouse moves place the component until the button is released
// anywhere. Positions follow the pointer exactly; nothing keeps them on the page.
import { useCallback, useEffect, useRef, type MouseEvent } from 'react';
import { coordinate } from '@/designer/coordinate';
import type { PrintComponent } from '@/designer/print-config';

type MoveTo = (index: number, x: number, y: number) => void;

/** `onEnd` follows the release of the button (or the screen going away) that ends a drag. */
export function useComponentDrag(moveTo: MoveTo, onEnd?: () => void) {
  const stop = useRef<(() => void) | null>(null);
  const moveRef = useRef(moveTo);
  moveRef.current = moveTo;
  const endRef = useRef(onEnd);
  endRef.current = onEnd;

  useEffect(() => () => stop.current?.(), []);

  return useCallback((index: number, comp: PrintComponent, event: MouseEvent) => {
    stop.current?.();
    event.preventDefault();
    const offsetX = event.clientX - coordinate(comp.x);
    const offsetY = event.clientY - coordinate(comp.y);
    const onMove = (move: globalThis.MouseEvent) =>
      moveRef.current(index, move.clientX - offsetX, move.clientY - offsetY);
    const onUp = () => stop.current?.();
    document.addEventListener('mousemove', onMove);
    document.addEventListener('mouseup', onUp);
    stop.current = () => {
      document.removeEventListener('mousemove', onMove);
      document.removeEventListener('mouseup', onUp);
      stop.current = null;
      endRef.current?.();
    };
  }, []);
}
