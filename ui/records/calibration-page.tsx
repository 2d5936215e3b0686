// The calibration page: crosses at known distances from the paper's edges and millimetre scales
// between them, printed at the configuration's paper size without any correction, so the operator
// can measure where this printer puts things.
import type { CSSProperties } from 'react';

export const CALIBRATION_TEXT =
  "Measure from the paper's left and top edges to the centre of each cross; it belongs at the distances written beside it.";

const INK = '#000000';
const MARK_INSET_MM = 20;
const CROSS_ARM_MM = 6;

/** How far the crosses sit in from the edges: 20 mm, less on a page too small for that. */
export function markInsetMm(widthMm: number, heightMm: number): number {
  return Math.max(1, Math.floor(Math.min(MARK_INSET_MM, widthMm / 4, heightMm / 4)));
}

/** The crosses' centres, in mm from the paper's top-left corner. */
export function calibrationMarks(widthMm: number, heightMm: number): Array<[number, number]> {
  const inset = markInsetMm(widthMm, heightMm);
  return [
    [inset, inset],
    [widthMm - inset, inset],
    [inset, heightMm - inset],
    [widthMm - inset, heightMm - inset],
  ];
}

const at = (leftMm: number, topMm: number): CSSProperties => ({
  position: 'absolute',
  left: `${leftMm}mm`,
  top: `${topMm}mm`,
});

const line = (style: CSSProperties): CSSProperties => ({ backgroundColor: INK, ...style });

/** The label of a cross: towards the page's middle across, outwards along the top and bottom,
 * so it keeps clear of the scales that run from the top-left cross to the right and down. */
function labelPlace(x: number, y: number, widthMm: number, heightMm: number): CSSProperties {
  return {
    position: 'absolute',
    ...(x < widthMm / 2 ? { left: `${x + 1}mm` } : { right: `${widthMm - x + 1}mm` }),
    ...(y < heightMm / 2 ? { bottom: `${heightMm - y + 1}mm` } : { top: `${y + 1}mm` }),
    whiteSpace: 'nowrap',
  };
}

interface CrossProps {
  x: number;
  y: number;
  widthMm: number;
  heightMm: number;
}

function Cross({ x, y, widthMm, heightMm }: CrossProps) {
  return (
    <>
      <div
        style={line({
          ...at(x - CROSS_ARM_MM, y),
          width: `${2 * CROSS_ARM_MM}mm`,
          height: '0.2mm',
          marginTop: '-0.1mm',
        })}
      />
      <div
        style={line({
          ...at(x, y - CROSS_ARM_MM),
          width: '0.2mm',
          height: `${2 * CROSS_ARM_MM}mm`,
          marginLeft: '-0.1mm',
        })}
      />
      <span
        data-testid="calibration-label"
        style={{
          ...labelPlace(x, y, widthMm, heightMm),
          fontSize: '8pt',
          lineHeight: 1,
          color: INK,
        }}
      >
        {`${x} mm, ${y} mm`}
      </span>
    </>
  );
}

/** A millimetre scale from one cross to the next, along the top or the left. */
function Scale({
  from,
  to,
  fixed,
  along,
}: {
  from: number;
  to: number;
  fixed: number;
  along: 'x' | 'y';
}) {
  const ticks = [];
  for (let mm = from; mm <= to; mm++) {
    const length = mm % 10 === 0 ? 3 : mm % 5 === 0 ? 2 : 1;
    ticks.push(
      <div
        key={mm}
        data-testid="calibration-tick"
        style={line(
          along === 'x'
            ? { ...at(mm, fixed + 2), width: '0.15mm', height: `${length}mm` }
            : { ...at(fixed + 2, mm), height: '0.15mm', width: `${length}mm` },
        )}
      />,
    );
  }
  return <>{ticks}</>;
}

export function CalibrationPage({ widthMm, heightMm }: { widthMm: number; heightMm: number }) {
  const inset = markInsetMm(widthMm, heightMm);
  return (
    <div
      data-testid="calibration-page"
      style={{
        position: 'relative',
        boxSizing: 'border-box',
        width: `${widthMm}mm`,
        height: `${heightMm}mm`,
        backgroundColor: '#ffffff',
      }}
    >
      {calibrationMarks(widthMm, heightMm).map(([x, y]) => (
        <Cross key={`${x}:${y}`} x={x} y={y} widthMm={widthMm} heightMm={heightMm} />
      ))}
      <Scale from={inset} to={widthMm - inset} fixed={inset} along="x" />
      <Scale from={inset} to={heightMm - inset} fixed={inset} along="y" />
      <p
        style={{
          // Clear of the scales' ticks, which reach 5 mm in from the top-left cross.
          ...at(inset + 7, inset + 8),
          width: `${Math.max(20, widthMm - 2 * inset - 11)}mm`,
          margin: 0,
          fontSize: '9pt',
          color: INK,
        }}
      >
        {CALIBRATION_TEXT}
      </p>
    </div>
  );
}
