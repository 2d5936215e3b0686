// The tabular list of the configuration list and the record list: every row at once in the given
// order, a header that stays in view while the body scrolls, fixed-width and growing columns.
import type { ReactNode } from 'react';
import Box from '@mui/material/Box';
import Table from '@mui/material/Table';
import TableBody from '@mui/material/TableBody';
import TableCell from '@mui/material/TableCell';
import TableHead from '@mui/material/TableHead';
import TableRow from '@mui/material/TableRow';
import type { SxProps, Theme } from '@mui/material/styles';

export const NO_RECORDS_TEXT = 'There are no records to display';

const DIVIDER = 'rgba(0, 0, 0, 0.12)';
const TEXT = 'rgba(0, 0, 0, 0.87)';
const GROWING_MIN_WIDTH = 100;

type GridRow = { id?: unknown };

export interface DataGridColumn<Row extends GridRow> {
  header: string;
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
  columns: readonly DataGridColumn<Row>[];
  rows: readonly Row[];
}

function columnWidth(column: DataGridColumn<GridRow>): SxProps<Theme> {
  if (column.width) return { flex: `0 0 ${column.width}`, width: column.width, minWidth: column.width, maxWidth: column.width };
  return { flex: `${column.grow ?? 1} 1 0px`, minWidth: `${GROWING_MIN_WIDTH}px` };
}

/** The narrowest the table may get before it scrolls sideways. */
function tableMinWidth(columns: readonly DataGridColumn<GridRow>[]): string {
  const parts = columns.map((c) => c.width ?? `${GROWING_MIN_WIDTH}px`);
  return parts.length ? `calc(${parts.join(' + ')})` : '0px';
}

const ellipsis = { overflow: 'hidden', textOverflow: 'ellipsis', whiteSpace: 'nowrap' } as const;

const rowSx: SxProps<Theme> = {
  display: 'flex',
  minHeight: '32px',
  borderBottom: `1px solid ${DIVIDER}`,
};

const bodyRowSx: SxProps<Theme> = {
  ...rowSx,
  transition: 'background-color 0.15s',
  '&:hover': {
    backgroundColor: '#EEEEEE',
    color: TEXT,
    borderBottomColor: '#FFFFFF',
    outline: '1px solid #FFFFFF',
    cursor: 'pointer',
  },
};

const headCellSx: SxProps<Theme> = {
  display: 'flex',
  alignItems: 'center',
  justifyContent: 'center',
  boxSizing: 'border-box',
  height: '40px',
  minHeight: '40px',
  px: '3px',
  py: 0,
  fontSize: '0.9rem',
  fontWeight: 600,
  color: TEXT,
  lineHeight: 'normal',
  backgroundColor: '#FFFFFF',
  borderLeft: `0.5px solid ${DIVIDER}`,
  borderRight: `0.5px solid ${DIVIDER}`,
  borderTop: `1px solid ${DIVIDER}`,
  borderBottom: `1px solid ${DIVIDER}`,
};

const bodyCellSx: SxProps<Theme> = {
  display: 'flex',
  alignItems: 'center',
  boxSizing: 'border-box',
  px: '3px',
  py: 0,
  fontSize: '0.85rem',
  color: TEXT,
  lineHeight: 'normal',
  borderBottom: 'none',
  borderLeft: `1px solid ${DIVIDER}`,
  borderRight: `1px solid ${DIVIDER}`,
  outline: 'none',
};

function cellContent<Row extends GridRow>(column: DataGridColumn<Row>, row: Row, index: number): ReactNode {
  if (column.cell) return column.cell(row, index);
  const value = column.field ? (row as Record<string, unknown>)[column.field] : undefined;
  return (
    <Box component="span" sx={ellipsis}>
      {value === null || value === undefined ? '' : String(value)}
    </Box>
  );
}

function rowKey(row: GridRow, index: number): string {
  return row.id === undefined || row.id === null ? `#${index}` : String(row.id);
}

export function DataGrid<Row extends GridRow>({ columns, rows }: DataGridProps<Row>) {
  const widths = columns.map((c) => columnWidth(c as DataGridColumn<GridRow>));
  return (
    <Box sx={{ height: '100%', display: 'flex', flexDirection: 'column', minHeight: 0 }}>
      {rows.length === 0 ? (
        <Box sx={{ p: '24px', textAlign: 'center', color: TEXT, backgroundColor: '#FFFFFF' }}>{NO_RECORDS_TEXT}</Box>
      ) : (
        <Box sx={{ maxHeight: '100%', overflow: 'auto', backgroundColor: '#FFFFFF' }}>
          <Table
            component="div"
            sx={{
              display: 'flex',
              flexDirection: 'column',
              width: '100%',
              minWidth: tableMinWidth(columns as readonly DataGridColumn<GridRow>[]),
              backgroundColor: '#FFFFFF',
            }}
          >
            <TableHead component="div" sx={{ position: 'sticky', top: 0, zIndex: 1, display: 'block' }}>
              <TableRow component="div" sx={rowSx}>
                {columns.map((column, i) => (
                  <TableCell key={i} component="div" role="columnheader" sx={[headCellSx, widths[i]] as SxProps<Theme>}>
                    {/* The browser's own tooltip shows the whole header when it is cut. */}
                    <Box component="span" title={column.header} sx={ellipsis}>
                      {column.header}
                    </Box>
                  </TableCell>
                ))}
              </TableRow>
            </TableHead>
            <TableBody component="div" sx={{ display: 'block' }}>
              {rows.map((row, index) => (
                <TableRow component="div" key={rowKey(row, index)} hover={false} sx={bodyRowSx}>
                  {columns.map((column, i) => (
                    <TableCell
                      key={i}
                      component="div"
                      role="cell"
                      sx={[bodyCellSx, widths[i], column.center ? { justifyContent: 'center' } : {}] as SxProps<Theme>}
                    >
                      {cellContent(column, row, index)}
                    </TableCell>
                  ))}
                </TableRow>
              ))}
            </TableBody>
          </Table>
        </Box>
      )}
    </Box>
  );
}
