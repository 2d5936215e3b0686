// The matching dialog of IMPORT: the file's encoding and delimiter (or its sheets), a choice of
// column for each component, the first five rows as they will be stored and the number of rows.
import { useMemo, useState } from 'react';
import Button from '@mui/material/Button';
import CardContent from '@mui/material/CardContent';
import MenuItem from '@mui/material/MenuItem';
import TextField from '@mui/material/TextField';
import Typography from '@mui/material/Typography';
import { CardDialog } from '@/components/card-dialog';
import { ErrorLine } from '@/components/message-line';
import {
  columnName,
  importedRecords,
  matchColumns,
  type ColumnChoice,
  type ImportTarget,
} from '@/records/import/column-matching';
import type { ImportTable } from '@/records/import/read-table';
import { IMPORT_DIALOG_TITLE } from '@/records/import/open-table-file';
import { DELIMITER_NAMES } from '@/records/import/table-text';
import type { RecordRow } from '@/records/record-tables';
import { errorText } from '@/lib/error-text';

export const SHEET_LABEL = 'Sheet';
export const LEAVE_EMPTY = '(leave empty)';
export const importRowsLabel = (rows: number) =>
  `IMPORT ${rows.toLocaleString('en-US')} ${rows === 1 ? 'ROW' : 'ROWS'}`;
export const PREVIEW_ROWS = 5;

interface ImportDialogProps {
  fileName: string;
  table: ImportTable;
  targets: readonly ImportTarget[];
  busy: boolean;
  problem: string;
  onSheet(sheet: string): void;
  onImport(records: RecordRow[]): void;
  onClose(): void;
}

function fileDescription(table: ImportTable): string {
  if (table.encoding && table.delimiter) {
    return `${table.encoding}, columns separated by ${DELIMITER_NAMES[table.delimiter]}`;
  }
  return '';
}

export function ImportDialog(props: ImportDialogProps) {
  const { fileName, table, targets, busy, problem, onSheet, onImport, onClose } = props;
  const [choice, setChoice] = useState<ColumnChoice>(() => matchColumns(table.header, targets));
  const [refusal, setRefusal] = useState('');
  const preview = useMemo(() => {
    try {
      return importedRecords(table.rows.slice(0, PREVIEW_ROWS), table.header, targets, choice);
    } catch {
      return [];
    }
  }, [table, targets, choice]);

  function submit() {
    try {
      setRefusal('');
      onImport(importedRecords(table.rows, table.header, targets, choice));
    } catch (error) {
      setRefusal(errorText(error));
    }
  }

  const chosen = targets.filter((_, i) => choice[i] !== null);
  return (
    <CardDialog
      open
      title={IMPORT_DIALOG_TITLE}
      titleId="import-records-title"
      width={720}
      onClose={onClose}
      actions={
        <Button disabled={busy || table.rows.length === 0 || chosen.length === 0} onClick={submit}>
          {importRowsLabel(table.rows.length)}
        </Button>
      }
    >
      <CardContent sx={{ display: 'flex', flexDirection: 'column', gap: '12px' }}>
        <Typography variant="body2">
          {fileName}
          {fileDescription(table) && ` - ${fileDescription(table)}`} -{' '}
          {table.rows.length.toLocaleString('en-US')} {table.rows.length === 1 ? 'row' : 'rows'}
        </Typography>
        {table.sheets && table.sheets.length > 1 && (
          <TextField
            select
            label={SHEET_LABEL}
            value={table.sheet ?? ''}
            onChange={(event) => onSheet(event.target.value)}
          >
            {table.sheets.map((sheet) => (
              <MenuItem key={sheet} value={sheet}>
                {sheet}
              </MenuItem>
            ))}
          </TextField>
        )}
        {targets.map((target, i) => (
          <TextField
            key={target.label}
            select
            label={target.name}
            value={choice[i] === null ? '' : String(choice[i])}
            onChange={(event) => {
              const value = event.target.value;
              setChoice(
                choice.map((c, j) => (j === i ? (value === '' ? null : Number(value)) : c)),
              );
            }}
            slotProps={{ select: { displayEmpty: true }, inputLabel: { shrink: true } }}
          >
            <MenuItem value="">{LEAVE_EMPTY}</MenuItem>
            {table.header.map((heading, index) => (
              <MenuItem key={index} value={String(index)}>
                {columnName(index, heading)}
              </MenuItem>
            ))}
          </TextField>
        ))}
        <table aria-label="first rows" style={{ borderCollapse: 'collapse', fontSize: 13 }}>
          <thead>
            <tr>
              {chosen.map((target) => (
                <th key={target.label} style={{ textAlign: 'left', padding: '2px 6px' }}>
                  {target.name.toUpperCase()}
                </th>
              ))}
            </tr>
          </thead>
          <tbody>
            {preview.map((record, row) => (
              <tr key={row}>
                {chosen.map((target) => (
                  <td key={target.label} style={{ padding: '2px 6px', whiteSpace: 'pre-wrap' }}>
                    {String(record[target.label] ?? '')}
                  </td>
                ))}
              </tr>
            ))}
          </tbody>
        </table>
        {(refusal || problem) && <ErrorLine text={refusal || problem} variant="body2" />}
      </CardContent>
    </CardDialog>
  );
}
