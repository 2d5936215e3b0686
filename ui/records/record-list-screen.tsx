// The records of one configuration in a grid with a column per component, searchable by one
// component's value, each openable in the record entry and print screen.
import { useMemo } from 'react';
import { useNavigate, useParams } from 'react-router-dom';
import Box from '@mui/material/Box';
import IconButton from '@mui/material/IconButton';
import MenuItem from '@mui/material/MenuItem';
import TextField from '@mui/material/TextField';
import OpenInNewIcon from '@mui/icons-material/OpenInNew';
import { DataGrid } from '@/designer/data-grid';
import { configProblem } from '@/records/load-configuration';
import { recordGridColumns } from '@/records/record-grid-columns';
import { recordRoute } from '@/records/record-routes';
import { MessageLine, ScreenCard } from '@/records/screen-card';
import { useRecordList } from '@/records/use-record-list';
import { useProgressiveRows } from '@/records/use-progressive-rows';

export const SEARCH_TYPE_LABEL = 'Search Type';
export const SEARCH_LABEL = 'Search';
export const VIEW_RECORD_NAME = 'view record';

/** One icon element shared by every row's VIEW button. */
const VIEW_ICON = <OpenInNewIcon sx={{ fontSize: 18 }} />;

export function RecordListScreen() {
  const { id: configId = '' } = useParams();
  const navigate = useNavigate();
  const { config, comps, records, searchKey, setSearchKey, searchText, search } = useRecordList(configId);
  const problem = configProblem(config);
  const shownRows = useProgressiveRows(records);

  // The grid is drawn again only when its rows or columns change, not at every keystroke.
  const grid = useMemo(() => {
    const columns = recordGridColumns(comps, (row) => (
      <IconButton
        aria-label={VIEW_RECORD_NAME}
        disableRipple
        sx={{ p: 0, m: 0 }}
        onClick={() => navigate(recordRoute(configId, String(row.id)))}
      >
        {VIEW_ICON}
      </IconButton>
    ));
    return <DataGrid columns={columns} rows={shownRows} />;
  }, [comps, shownRows, configId, navigate]);

  return (
    <ScreenCard
      title={config.kind === 'ready' ? config.config.configName : ''}
      contentSx={{ width: '100%', display: 'flex', flexDirection: 'column' }}
    >
      {problem ? (
        <MessageLine message={{ text: problem, error: true }} role="alert" />
      ) : (
        <>
          <Box sx={{ display: 'flex', width: '100%', gap: '4px', mb: '8px' }}>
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
          </Box>
          <Box sx={{ flexGrow: 1, minHeight: 0 }}>
            {grid}
          </Box>
        </>
      )}
    </ScreenCard>
  );
}
