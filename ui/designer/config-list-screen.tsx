// Every saved print configuration, each opening the designer; "NEW" starts a new page.
import { useState } from 'react';
import { Link as RouterLink, useNavigate } from 'react-router-dom';
import Button from '@mui/material/Button';
import Card from '@mui/material/Card';
import CardActions from '@mui/material/CardActions';
import CardContent from '@mui/material/CardContent';
import CardHeader from '@mui/material/CardHeader';
import Divider from '@mui/material/Divider';
import IconButton from '@mui/material/IconButton';
import Typography from '@mui/material/Typography';
import OpenInNewIcon from '@mui/icons-material/OpenInNew';
import { useLatestLoad } from '@/lib/use-latest-load';
import { NEW_ITEM_ID, routes } from '@/lib/routes';
import { cardTitle } from '@/components/card-title';
import { DataGrid, type DataGridColumn } from '@/components/data-grid';
import { designListNote, listPrintConfigs, type PrintConfig } from '@/designer/print-config';
import {
  DesignTransferMessage,
  ExportDesignButton,
  EXPORT_LABEL,
  ImportDesignButton,
  useDesignTransfer,
} from '@/designer/design-transfer-controls';

export const CONFIG_LIST_TITLE = 'PRINT CONFIGURATION';
export const NEW_LABEL = 'NEW';
export const VIEW_LABEL = 'VIEW';

export function ConfigListScreen() {
  const navigate = useNavigate();
  const [configs, setConfigs] = useState<PrintConfig[]>([]);
  const [listNote, setListNote] = useState<string | null>(null);
  // The list is read again after each import.
  const readListAgain = useLatestLoad(
    () => ({
      what: 'the configuration list',
      load: async (isLatest) => {
        const list = await listPrintConfigs();
        const note = await designListNote(list.length);
        if (isLatest()) setListNote(note);
        return list;
      },
      onAnswer: setConfigs,
      onFailure: () => setConfigs([]),
    }),
    [],
  );
  const transfer = useDesignTransfer(readListAgain);

  const columns: DataGridColumn<PrintConfig>[] = [
    { header: '#', width: '50px', center: true, cell: (_row, index) => index + 1 },
    { header: 'CONFIG TYPE', width: '120px', field: 'configType' },
    { header: 'CONFIG NAME', grow: 1, field: 'configName' },
    { header: 'WIDTH', width: '100px', field: 'w' },
    { header: 'HEIGHT', width: '100px', field: 'h' },
    {
      header: VIEW_LABEL,
      width: '60px',
      center: true,
      cell: (row) => (
        <IconButton
          aria-label={VIEW_LABEL}
          sx={{ p: 0, m: 0 }}
          onClick={() => navigate(routes.designer.link(String(row.id)))}
        >
          <OpenInNewIcon sx={{ fontSize: '24px' }} />
        </IconButton>
      ),
    },
    {
      header: EXPORT_LABEL,
      width: '70px',
      center: true,
      cell: (row) => <ExportDesignButton config={row} transfer={transfer} />,
    },
  ];

  return (
    <Card sx={{ height: '100%', display: 'flex', flexDirection: 'column' }}>
      <CardHeader
        title={CONFIG_LIST_TITLE}
        slotProps={cardTitle('body1')}
        action={
          <>
            <ImportDesignButton transfer={transfer} />
            <Button component={RouterLink} to={routes.designer.link(NEW_ITEM_ID)}>
              {NEW_LABEL}
            </Button>
          </>
        }
      />
      <Divider />
      <CardContent sx={{ flexGrow: 1, minHeight: 0 }}>
        {listNote && (
          <Typography variant="body2" color="text.secondary" sx={{ pb: 1 }}>
            {listNote}
          </Typography>
        )}
        <DataGrid columns={columns} rows={configs} />
      </CardContent>
      <Divider />
      <CardActions>
        <DesignTransferMessage transfer={transfer} />
      </CardActions>
    </Card>
  );
}
