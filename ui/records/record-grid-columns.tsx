// The record list's columns: the position (with the row's check box), one fixed-width column per
// component headed by its name in capitals, and the button that opens the record.
import type { ReactNode } from 'react';
import type { DataGridColumn } from '@/components/data-grid';
import type { PrintComponent } from '@/designer/print-config';
import type { RecordRow } from '@/records/record-tables';
import { AllRowsCheckBox, RowCheckBox } from '@/records/row-check-boxes';
import type { RowSelection } from '@/records/row-selection';

export const POSITION_HEADER = '#';
export const VIEW_HEADER = 'VIEW';

export function recordGridColumns(
  comps: readonly PrintComponent[],
  viewButton: (row: RecordRow) => ReactNode,
  selection: RowSelection,
  /** The ids of every row shown, for the header's check box. */
  shownIds: readonly string[],
): DataGridColumn<RecordRow>[] {
  return [
    {
      header: POSITION_HEADER,
      width: '60px',
      center: true,
      headerCell: (
        <>
          <AllRowsCheckBox selection={selection} ids={shownIds} />
          {POSITION_HEADER}
        </>
      ),
      cell: (row, index) => (
        <>
          <RowCheckBox selection={selection} id={String(row.id)} />
          {index + 1}
        </>
      ),
    },
    ...comps.map((comp) => ({
      header: String(comp.cname ?? '').toUpperCase(),
      width: `${comp.w}px`,
      field: comp.label,
    })),
    { header: VIEW_HEADER, width: '60px', center: true, cell: viewButton },
  ];
}
