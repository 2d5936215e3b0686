// The tabular list of the configuration list and the record list, in the given order: a header
// that stays in view while the body scrolls, fixed-width and growing columns.
//
// Rows and cells are plain elements with class names, styled by one rule set on the table: a
// list of a few hundred rows would otherwise resolve a style object for each of its thousands
// of cells. Every body row is one line high, and only the rows in and near the view are drawn
// (use-row-window.ts); the others keep their place. Rows are memoised, so a scroll or more rows
// of the same list leave the drawn ones alone.
import { memo, useMemo, type MouseEventHandler, type ReactNode } from 'react';
import { useRowWindow } from '@/components/use-row-window';
import Box from '@mui/material/Box';
import type { SxProps, Theme } from '@mui/material/styles';
import { palette } from '@/components/palette';

export const NO_RECORDS_TEXT = 'There are no records to display';

const DIVIDER = palette.divider;
const TEXT = palette.text;
const GROWING_MIN_WIDTH = 100;
/** A body row's height, its lower border included. */
const ROW_HEIGHT = 33;

type GridRow = { id?: unknown };

export interface DataGridColumn<Row extends GridRow> {
  header: string;
  /** Custom header content in place of the header text (which stays the column's name). */
  headerCell?: ReactNode;
  /** A fixed CSS width ("50px"); the column is exactly that wide. */
  width?: string;
  /** Share of the width left by the fixed columns; the column is never narrower than 100 px. */
  grow?: number;
  center?: boolean;
  /** The row's field shown as one line of text, cut with an ellipsis. */
  field?: keyof Row & string;
  /** Custom cell content, shown unchanged; `index` counts from 0. */
  cell?: (row: Row, index: number) => ReactNode;
}

export interface DataGridProps<Row extends GridRow> {
  /** Keep the same array while the columns stay the same, so drawn rows are not drawn again. */
  columns: readonly DataGridColumn<Row>[];
  rows: readonly Row[];
  /** Shown under the empty text when there are no rows, e.g. a way to make the first one. */
  emptyAction?: ReactNode;
}

/** Class names of the grid's parts, styled by the table's one rule set. */
const CLASS = {
  head: 'DataGrid-head',
  body: 'DataGrid-body',
  row: 'DataGrid-row',
  cell: 'DataGrid-cell',
  center: 'DataGrid-center',
  value: 'DataGrid-value',
  text: 'DataGrid-text',
  iconButton: 'DataGrid-iconButton',
  icon: 'DataGrid-icon',
} as const;

const columnClass = (index: number) => `DataGrid-column${index}`;

function columnWidth(column: DataGridColumn<GridRow>) {
  if (column.width)
    return {
      flex: `0 0 ${column.width}`,
      width: column.width,
      minWidth: column.width,
      maxWidth: column.width,
    };
  return { flex: `${column.grow ?? 1} 1 0px`, minWidth: `${GROWING_MIN_WIDTH}px` };
}

/** The narrowest the table may get before it scrolls sideways. */
function tableMinWidth(columns: readonly DataGridColumn<GridRow>[]): string {
  const parts = columns.map((c) => c.width ?? `${GROWING_MIN_WIDTH}px`);
  return parts.length ? `calc(${parts.join(' + ')})` : '0px';
}

const ellipsis = { overflow: 'hidden', textOverflow: 'ellipsis', whiteSpace: 'nowrap' } as const;

/** Everything but the column widths; the same for every grid. */
const tableSx = (theme: Theme) => ({
  display: 'flex',
  flexDirection: 'column',
  width: '100%',
  backgroundColor: palette.surface,
  // Above a hovered row, which is lifted over its neighbours.
  [`& .${CLASS.head}`]: { position: 'sticky', top: 0, zIndex: 2, display: 'block' },
  [`& .${CLASS.row}`]: {
    display: 'flex',
    minHeight: '32px',
    borderBottom: `1px solid ${DIVIDER}`,
  },
  [`& .${CLASS.body} > .${CLASS.row}`]: {
    boxSizing: 'border-box',
    height: `${ROW_HEIGHT}px`,
    transition: 'background-color 0.15s',
    '&:hover': {
      // Each row paints on its own, so the next row would paint over the white outline's lower
      // edge where its cell borders cross it; lifted, the hovered row paints over both neighbours.
      position: 'relative',
      zIndex: 1,
      backgroundColor: palette.hover,
      color: TEXT,
      borderBottomColor: palette.surface,
      outline: `1px solid ${palette.surface}`,
      cursor: 'pointer',
    },
  },
  [`& .${CLASS.cell}`]: {
    ...theme.typography.body2,
    display: 'flex',
    alignItems: 'center',
    boxSizing: 'border-box',
    padding: '0 3px',
    textAlign: 'left',
    color: TEXT,
    lineHeight: 'normal',
  },
  [`& .${CLASS.head} .${CLASS.cell}`]: {
    justifyContent: 'center',
    height: '40px',
    minHeight: '40px',
    fontSize: '0.9rem',
    fontWeight: 600,
    backgroundColor: palette.surface,
    borderLeft: `0.5px solid ${DIVIDER}`,
    borderRight: `0.5px solid ${DIVIDER}`,
    borderTop: `1px solid ${DIVIDER}`,
    borderBottom: `1px solid ${DIVIDER}`,
  },
  [`& .${CLASS.body} .${CLASS.cell}`]: {
    fontSize: '0.85rem',
    borderLeft: `1px solid ${DIVIDER}`,
    borderRight: `1px solid ${DIVIDER}`,
  },
  [`& .${CLASS.center}`]: { justifyContent: 'center' },
  [`& .${CLASS.value}`]: ellipsis,
  // A field's cell holds its text alone, centred by the line's height: one element a cell.
  [`& .${CLASS.body} .${CLASS.text}`]: {
    ...ellipsis,
    display: 'block',
    lineHeight: `${ROW_HEIGHT - 1}px`,
  },
  [`& .${CLASS.body} .${CLASS.text}.${CLASS.center}`]: { textAlign: 'center' },
  // The toolkit's icon button without ripple and without padding or margin.
  [`& .${CLASS.iconButton}`]: {
    display: 'inline-flex',
    alignItems: 'center',
    justifyContent: 'center',
    position: 'relative',
    boxSizing: 'border-box',
    flex: '0 0 auto',
    WebkitTapHighlightColor: 'transparent',
    backgroundColor: 'transparent',
    // Text, not numbers: the style props would read a number as a width and add a solid style.
    outline: '0',
    border: '0',
    margin: 0,
    padding: 0,
    borderRadius: '50%',
    cursor: 'pointer',
    userSelect: 'none',
    verticalAlign: 'middle',
    appearance: 'none',
    textDecoration: 'none',
    textAlign: 'center',
    fontSize: theme.typography.pxToRem(24),
    color: theme.palette.action.active,
    transition: theme.transitions.create('background-color', {
      duration: theme.transitions.duration.shortest,
    }),
    '&::-moz-focus-inner': { borderStyle: 'none' },
    '@media print': { colorAdjust: 'exact' },
  },
  [`& .${CLASS.icon}`]: {
    userSelect: 'none',
    width: '1em',
    height: '1em',
    display: 'inline-block',
    flexShrink: 0,
    fill: 'currentColor',
    transition: theme.transitions.create('fill', { duration: theme.transitions.duration.shorter }),
  },
});

function cellContent<Row extends GridRow>(
  column: DataGridColumn<Row>,
  row: Row,
  index: number,
): ReactNode {
  if (column.cell) return column.cell(row, index);
  const value = column.field ? (row as Record<string, unknown>)[column.field] : undefined;
  return value === null || value === undefined ? '' : String(value);
}

function cellClass(column: DataGridColumn<GridRow>, index: number): string {
  const text = column.cell ? '' : ` ${CLASS.text}`;
  return `${CLASS.cell} ${columnClass(index)}${column.center ? ` ${CLASS.center}` : ''}${text}`;
}

function rowKey(row: GridRow, index: number): string {
  return row.id === undefined || row.id === null ? `#${index}` : String(row.id);
}

interface BodyRowProps<Row extends GridRow> {
  columns: readonly DataGridColumn<Row>[];
  cellClasses: readonly string[];
  row: Row;
  index: number;
}

const BodyRow = memo(function BodyRow<Row extends GridRow>({
  columns,
  cellClasses,
  row,
  index,
}: BodyRowProps<Row>) {
  return (
    <div role="row" aria-rowindex={index + 2} className={CLASS.row}>
      {columns.map((column, i) => (
        <div key={i} role="cell" className={cellClasses[i]}>
          {cellContent(column, row, index)}
        </div>
      ))}
    </div>
  );
}) as <Row extends GridRow>(props: BodyRowProps<Row>) => ReactNode;

export function DataGrid<Row extends GridRow>({ columns, rows, emptyAction }: DataGridProps<Row>) {
  const { sx, cellClasses } = useMemo(() => {
    const all = columns as readonly DataGridColumn<GridRow>[];
    const widths = Object.fromEntries(
      all.map((column, i) => [`& .${columnClass(i)}`, columnWidth(column)]),
    );
    return {
      sx: [tableSx, { minWidth: tableMinWidth(all), ...widths }] as SxProps<Theme>,
      cellClasses: all.map(cellClass),
    };
  }, [columns]);
  const { ref, onScroll, first, end } = useRowWindow(rows.length, ROW_HEIGHT);
  const spacer = (count: number) =>
    count > 0 && <div aria-hidden style={{ height: `${count * ROW_HEIGHT}px` }} />;

  return (
    <Box sx={{ height: '100%', display: 'flex', flexDirection: 'column', minHeight: 0 }}>
      {rows.length === 0 ? (
        <Box sx={{ p: '24px', textAlign: 'center', color: TEXT, backgroundColor: palette.surface }}>
          {NO_RECORDS_TEXT}
          {emptyAction && <Box sx={{ mt: '12px' }}>{emptyAction}</Box>}
        </Box>
      ) : (
        <Box
          ref={ref}
          onScroll={onScroll}
          sx={{ maxHeight: '100%', overflow: 'auto', backgroundColor: palette.surface }}
        >
          {/* The header is the first row of the count. */}
          <Box role="table" aria-rowcount={rows.length + 1} sx={sx}>
            <div role="rowgroup" className={CLASS.head}>
              <div role="row" className={CLASS.row}>
                {columns.map((column, i) => (
                  <div key={i} role="columnheader" className={cellClasses[i]}>
                    {column.headerCell ?? (
                      // The browser's own tooltip shows the whole header when it is cut.
                      <span title={column.header} className={CLASS.value}>
                        {column.header}
                      </span>
                    )}
                  </div>
                ))}
              </div>
            </div>
            <div role="rowgroup" className={CLASS.body}>
              {spacer(first)}
              {rows.slice(first, end).map((row, i) => (
                <BodyRow
                  key={rowKey(row, first + i)}
                  columns={columns}
                  cellClasses={cellClasses}
                  row={row}
                  index={first + i}
                />
              ))}
              {spacer(rows.length - end)}
            </div>
          </Box>
        </Box>
      )}
    </Box>
  );
}

export interface GridIconButtonProps {
  /** The accessible name. */
  label: string;
  /** The icon's path in a 24 x 24 view box. */
  iconPath: string;
  /** The icon's size in px. */
  size: number;
  onClick: MouseEventHandler<HTMLButtonElement>;
}

/** An icon button for a cell, light enough to stand in every row: a plain button and icon. */
export function GridIconButton({ label, iconPath, size, onClick }: GridIconButtonProps) {
  return (
    <button type="button" className={CLASS.iconButton} aria-label={label} onClick={onClick}>
      <svg
        className={CLASS.icon}
        style={{ fontSize: size }}
        focusable="false"
        aria-hidden="true"
        viewBox="0 0 24 24"
      >
        <path d={iconPath} />
      </svg>
    </button>
  );
}
