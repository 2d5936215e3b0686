// The paper page drawn at its size in millimetres, with its text components placed in CSS pixels
// from the page's inner top-left corner. The designer draws sample values and lets components be
// selected and dragged; the record preview draws record values read-only. Plain inline styles,
// so a copy of the box taken for printing keeps its look.
import type { CSSProperties, MouseEvent, Ref } from 'react';
import { palette } from '@/components/palette';
import type { PrintComponent } from '@/designer/print-config';

/** The page box's border lies inside its size, so its texts start this far from the paper's edge. */
export const PAGE_BORDER_PX = 1;
export const PAGE_BORDER = `${PAGE_BORDER_PX}px solid ${palette.outline}`;
export const PAGE_FILL = palette.paper;
export const SELECTED_BORDER = `1px solid ${palette.selection}`;

export interface PageBoxProps {
  /** Page width and height in whole millimetres; a value that is not a number gives no size. */
  widthMm: number;
  heightMm: number;
  components: readonly PrintComponent[];
  /** The text drawn for a component; its sample value (`content`) when not given. */
  textOf?: (comp: PrintComponent, index: number) => string | null | undefined;
  /** Object URL of a backdrop image, stretched over the whole page. */
  background?: string;
  /** List position of the selected component (drawn with a red border); -1 for none. */
  selected?: number;
  onComponentClick?: (index: number, event: MouseEvent<HTMLParagraphElement>) => void;
  onComponentMouseDown?: (index: number, event: MouseEvent<HTMLParagraphElement>) => void;
  ref?: Ref<HTMLDivElement>;
}

function finite(value: unknown): number | undefined {
  return typeof value === 'number' && Number.isFinite(value) ? value : undefined;
}

function unit(value: unknown, suffix: string): string | undefined {
  const n = finite(value);
  return n === undefined ? undefined : `${n}${suffix}`;
}

export function pageBoxStyle(
  widthMm: number,
  heightMm: number,
  background?: string,
): CSSProperties {
  return {
    position: 'relative',
    boxSizing: 'border-box',
    flexShrink: 0,
    width: unit(widthMm, 'mm'),
    height: unit(heightMm, 'mm'),
    border: PAGE_BORDER,
    backgroundColor: PAGE_FILL,
    ...(background
      ? {
          backgroundImage: `url("${background.replace(/["\\]/g, '\\$&')}")`,
          backgroundSize: '100% 100%',
          backgroundPosition: 'center',
          backgroundRepeat: 'no-repeat',
        }
      : {}),
  };
}

/** A text component as an absolutely positioned paragraph in the body text style. */
export function textComponentStyle(comp: PrintComponent, selected: boolean): CSSProperties {
  return {
    position: 'absolute',
    boxSizing: 'border-box',
    left: unit(comp.x, 'px'),
    top: unit(comp.y, 'px'),
    width: unit(comp.w, 'px'),
    fontSize: unit(comp.size, 'px'),
    color: comp.color,
    fontFamily: comp.font,
    fontWeight: 400,
    lineHeight: 1.5,
    letterSpacing: '0.00938em',
    margin: 0,
    border: selected ? SELECTED_BORDER : 'none',
  };
}

export function PageBox({
  widthMm,
  heightMm,
  components,
  textOf,
  background,
  selected = -1,
  onComponentClick,
  onComponentMouseDown,
  ref,
}: PageBoxProps) {
  return (
    <div ref={ref} data-testid="page-box" style={pageBoxStyle(widthMm, heightMm, background)}>
      {components.map((comp, index) =>
        comp.type === 'text' ? (
          <p
            key={`${comp.id ?? ''}:${index}`}
            data-testid="page-text"
            style={textComponentStyle(comp, index === selected)}
            onClick={onComponentClick && ((event) => onComponentClick(index, event))}
            onMouseDown={onComponentMouseDown && ((event) => onComponentMouseDown(index, event))}
          >
            {textOf ? textOf(comp, index) : comp.content}
          </p>
        ) : null,
      )}
    </div>
  );
}
