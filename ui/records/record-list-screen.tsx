// The records of one configuration in a grid with a column per component, searchable by one
// component's value, each openable in the record entry and print screen.
import { useMemo, useState } from 'react';
import { Link, useNavigate, useParams } from 'react-router-dom';
import Box from '@mui/material/Box';
import Button from '@mui/material/Button';
import MenuItem from '@mui/material/MenuItem';
import TextField from '@mui/material/TextField';
import { DataGrid, GridIconButton } from '@/components/data-grid';
import { palette } from '@/components/palette';
import { configProblem } from '@/records/load-configuration';
import { BatchPrintActions } from '@/records/batch-print-actions';
import { recordGridColumns } from '@/records/record-grid-columns';
import { ExportCsvButton } from '@/records/export-csv-button';
import { ImportButton } from '@/records/import/import-button';
import { createRowSelection } from '@/records/row-selection';
import { NEW_ITEM_ID, routes } from '@/lib/routes';
import { ScreenCard } from '@/components/screen-card';
import { ErrorLine } from '@/components/message-line';
import { useRecordList } from '@/records/use-record-list';
import { checkBoxSx } from '@/records/row-check-boxes';

export const SEARCH_TYPE_LABEL = 'Search Type';
export const SEARCH_LABEL = 'Search';
export const VIEW_RECORD_NAME = 'view record';
export const CREATE_LABEL = 'CREATE';

/** The "open in new" icon's path. */
const VIEW_ICON_PATH =
  'M19 19H5V5h7V3H5c-1.11 0-2 .9-2 2v14c0 1.1.89 2 2 2h14c1.1 0 2-.9 2-2v-7h-2zM14 3v2h3.59l-9.83 9.83 1.41 1.41L19 6.41V10h2V3z';

/** The record's VIEW column, the grid's last, stays at the right edge while wide rows scroll sideways. */
const LAST_CELL =
  '& [role=row] > [role=cell]:last-child, & [role=row] > [role=columnheader]:last-child';
const viewColumnInSight = {
  [LAST_CELL]: { position: 'sticky', right: 0, zIndex: 1, backgroundColor: palette.surface },
  '& [role=row]:hover > [role=cell]:last-child': { backgroundColor: palette.hover },
} as const;

export function RecordListScreen() {
  const { id: configId = '' } = useParams();
  const navigate = useNavigate();
  const {
    config,
    comps,
    records,
    searchKey,
    setSearchKey,
    searchText,
    search,
    shownSearch,
    showRows,
  } = useRecordList(configId);
  const problem = configProblem(config);
  const [selection] = useState(createRowSelection);
  const shownIds = useMemo(() => records.map((row) => String(row.id)), [records]);

  // The same columns while the components stay the same, so the grid leaves drawn rows alone.
  const columns = useMemo(
    () =>
      recordGridColumns(
        comps,
        (row) => (
          <GridIconButton
            label={VIEW_RECORD_NAME}
            iconPath={VIEW_ICON_PATH}
            size={18}
            onClick={() => navigate(routes.record.link(configId, String(row.id)))}
          />
        ),
        selection,
        shownIds,
      ),
    [comps, configId, navigate, selection, shownIds],
  );
  // The grid is drawn again only when its rows or columns change, not at every keystroke.
  // A design without records offers its first one; a search without a match does not.
  const offerCreate = searchText === '';
  const grid = useMemo(
    () => (
      <DataGrid
        columns={columns}
        rows={records}
        emptyAction={
          offerCreate && (
            <Button component={Link} to={routes.record.link(configId, NEW_ITEM_ID)}>
              {CREATE_LABEL}
            </Button>
          )
        }
      />
    ),
    [columns, records, offerCreate, configId],
  );

  return (
    <ScreenCard
      title={config.kind === 'ready' ? config.config.configName : ''}
      actions={
        problem ? undefined : (
          <BatchPrintActions
            page={config.kind === 'ready' ? config.config : undefined}
            comps={comps}
            records={records}
            selection={selection}
          />
        )
      }
      contentSx={{ width: '100%', display: 'flex', flexDirection: 'column' }}
    >
      {problem ? (
        <ErrorLine text={problem} />
      ) : (
        <>
          <Box sx={{ display: 'flex', alignItems: 'center', width: '100%', gap: '4px', mb: '8px' }}>
            <TextField
              select
              label={SEARCH_TYPE_LABEL}
              value={searchKey}
              onChange={(event) => setSearchKey(event.target.value)}
              sx={{ width: '250px', flexShrink: 0 }}
            >
              {comps.map((comp, index) => (
                <MenuItem key={`${comp.label}:${index}`} value={comp.label}>
                  {String(comp.cname ?? '').toUpperCase()}
                </MenuItem>
              ))}
            </TextField>
            <TextField
              label={SEARCH_LABEL}
              value={searchText}
              onChange={(event) => search(event.target.value)}
              sx={{ flexGrow: 1 }}
            />
            <ExportCsvButton
              configId={configId}
              configName={config.kind === 'ready' ? config.config.configName : ''}
              comps={comps}
              search={shownSearch}
            />
            <ImportButton
              configId={configId}
              comps={comps}
              onImported={(rows) => {
                showRows(rows);
                selection.setAll(
                  rows.map((row) => String(row.id)),
                  true,
                );
              }}
            />
          </Box>
          <Box sx={{ flexGrow: 1, minHeight: 0, ...viewColumnInSight, ...checkBoxSx }}>{grid}</Box>
        </>
      )}
    </ScreenCard>
  );
}
