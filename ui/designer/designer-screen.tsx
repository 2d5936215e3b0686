// Lays out one page of a paper form: page size and backdrop, text components placed by dragging,
// their font size and width, then a save under a type and name.
import { useCallback, useRef, useState, type MouseEvent } from 'react';
import { useNavigate, useParams } from 'react-router-dom';
import Box from '@mui/material/Box';
import Button from '@mui/material/Button';
import Card from '@mui/material/Card';
import CardContent from '@mui/material/CardContent';
import CardHeader from '@mui/material/CardHeader';
import Divider from '@mui/material/Divider';
import { MAX_PAPER_SIDE_MM } from '@/lib/print-request';
import { useLatestLoad } from '@/lib/use-latest-load';
import { AddComponentForm } from '@/designer/add-component-form';
import { cardTitle } from '@/components/card-title';
import { ErrorLine } from '@/components/message-line';
import { palette } from '@/components/palette';
import { ComponentListCard } from '@/designer/component-list-card';
import { NO_SELECTION } from '@/designer/design-edits';
import { PageBox } from '@/designer/page-box';
import { PageCard, type PageSizeField } from '@/designer/page-card';
import { MIN_PAPER_SIDE_MM, isPageSide } from '@/designer/page-size';
import {
  newComponent,
  savePrintConfig,
  type PrintComponent,
  type PrintConfig,
} from '@/designer/print-config';
import { PROPERTY_PANEL_CLEARANCE, PropertyPanel } from '@/designer/property-panel';
import { PageRulers } from '@/designer/page-rulers';
import { STALE_SAVE } from '@/storage/sharing-switch';
import { SaveDialog } from '@/designer/save-dialog';
import { useBackdrop } from '@/designer/use-backdrop';
import { useComponentDrag } from '@/designer/use-component-drag';
import { useDesignKeys } from '@/designer/use-design-keys';
import { usePrintDesign, type DesignLoadState } from '@/designer/use-print-design';
import { errorText } from '@/lib/error-text';

export const DESIGNER_TITLE = 'PRINT CONFIGURATION';
export const SAVE_CONFIG_LABEL = 'SAVE CONFIG';
export const MISSING_CONFIG_TEXT = 'There is no print configuration with this id.';
export const LOAD_FAILED_TEXT = 'The print configuration could not be loaded: ';
export const PAGE_SIZE_NEEDED_TEXT = `The page needs a width and a height between ${MIN_PAPER_SIDE_MM} and ${MAX_PAPER_SIDE_MM} mm.`;

/** Wide enough for the page size fields side by side and the Components card's ADD. */
const LEFT_PANEL_WIDTH = '280px';

export function DesignerScreen() {
  const { id = 'n' } = useParams();
  const navigate = useNavigate();
  const { design, dispatch, load4Edit } = usePrintDesign();
  const { page, comps, selected } = design;
  const [loadState, setLoadState] = useState<DesignLoadState>('loading');
  const [loadError, setLoadError] = useState('');
  const [pending, setPending] = useState<PrintComponent>(newComponent);
  const [addFormOpen, setAddFormOpen] = useState(false);
  const [saveOpen, setSaveOpen] = useState(false);
  const [saving, setSaving] = useState(false);
  const [saveProblem, setSaveProblem] = useState('');
  const [sizeTextUsable, setSizeTextUsable] = useState<Record<PageSizeField, boolean>>({
    w: true,
    h: true,
  });
  const backdrop = useBackdrop(page.bg);
  const canvas = useRef<HTMLDivElement>(null);
  useDesignKeys(dispatch, canvas, !saveOpen, {
    hasSelection: selected !== NO_SELECTION,
    componentCount: comps.length,
  });

  useLatestLoad(
    () => ({
      what: 'the configuration',
      load: () => {
        setLoadState('loading');
        return load4Edit(id);
      },
      onAnswer: setLoadState,
      onFailure: (error) => {
        setLoadError(errorText(error));
        setLoadState('failed');
      },
    }),
    [id, load4Edit],
  );

  const changePage = (fields: Partial<PrintConfig>) => dispatch({ type: 'setPageField', fields });
  const noteSizeText = useCallback(
    (field: PageSizeField, usable: boolean) =>
      setSizeTextUsable((known) =>
        known[field] === usable ? known : { ...known, [field]: usable },
      ),
    [],
  );
  const chooseBackdrop = (file: File) => {
    const bg = backdrop.choose(file);
    if (bg) dispatch({ type: 'setBackdrop', bg });
  };
  // A whole drag is one step of the edit history.
  const startDrag = useComponentDrag(
    (index, x, y) => dispatch({ type: 'move', index, x, y }),
    () => dispatch({ type: 'endGesture' }),
  );
  const pressComponent = (index: number, event: MouseEvent) => {
    if (index !== selected || !comps[index]) return;
    dispatch({ type: 'beginGesture' });
    startDrag(index, comps[index], event);
  };

  const addComponent = () => {
    dispatch({ type: 'add', comp: { ...pending, id: Date.now() } });
    setAddFormOpen(false);
  };
  const deleteComponent = (index: number) => dispatch({ type: 'delete', index });

  const openSaveDialog = () => {
    setSaveProblem('');
    setSaveOpen(true);
  };

  const save = async () => {
    const sizeTyped = sizeTextUsable.w && sizeTextUsable.h;
    if (!sizeTyped || !isPageSide(page.w) || !isPageSide(page.h)) {
      setSaveProblem(PAGE_SIZE_NEEDED_TEXT);
      return;
    }
    setSaveProblem('');
    setSaving(true);
    try {
      const storeBackdrop = await backdrop.prepareSave(page.bg);
      const written = await savePrintConfig(page, comps, storeBackdrop);
      if (written > 0) {
        setSaveOpen(false);
        navigate(-1);
      }
    } catch (error) {
      // A failed save keeps the dialog and the working copy; SAVE can be pressed again. A design
      // another desk changed while it was open here is not overwritten: the dialog says so.
      if (error instanceof Error && error.message === STALE_SAVE) setSaveProblem(STALE_SAVE);
    } finally {
      setSaving(false);
    }
  };

  const blocked = loadState === 'missing' || loadState === 'failed';

  return (
    <Card sx={{ height: '100%', display: 'flex', flexDirection: 'column' }}>
      <CardHeader
        title={DESIGNER_TITLE}
        slotProps={cardTitle('body1')}
        action={
          <Button onClick={openSaveDialog} disabled={blocked}>
            {SAVE_CONFIG_LABEL}
          </Button>
        }
      />
      <Divider />
      <CardContent sx={{ flexGrow: 1, minHeight: 0, p: '16px', '&:last-child': { pb: '16px' } }}>
        <Box sx={{ height: '100%', display: 'flex', gap: '16px' }}>
          <Box
            sx={{
              flex: `0 0 ${LEFT_PANEL_WIDTH}`,
              height: '100%',
              overflowY: 'auto',
              pt: '8px',
              display: 'flex',
              flexDirection: 'column',
              gap: '8px',
              // The cards keep their height, so a panel too low for them scrolls instead of
              // squeezing them and cutting off their lower controls.
              '& > *': { flexShrink: 0 },
            }}
          >
            <PageCard
              page={page}
              onChange={changePage}
              onSizeTextUsable={noteSizeText}
              onChooseBackdrop={chooseBackdrop}
              backdropNotice={backdrop.notice}
            />
            {addFormOpen ? (
              <AddComponentForm
                pending={pending}
                onChange={(fields) => setPending((p) => ({ ...p, ...fields }))}
                onAdd={addComponent}
              />
            ) : (
              <ComponentListCard
                comps={comps}
                onAdd={() => setAddFormOpen(true)}
                onDelete={deleteComponent}
              />
            )}
          </Box>
          <Box sx={{ flex: '1 1 0', minWidth: 0, height: '100%' }}>
            <Box
              data-testid="designer-canvas"
              ref={canvas}
              // Focusable, so a click on the page gives the arrow keys, Tab and Escape to it.
              tabIndex={-1}
              sx={{
                height: '100%',
                overflow: 'auto',
                borderLeft: `1px solid ${palette.outline}`,
                '&:focus': { outline: 'none' },
              }}
            >
              {blocked ? (
                <ErrorLine
                  sx={{ p: 2 }}
                  text={
                    loadState === 'missing' ? MISSING_CONFIG_TEXT : LOAD_FAILED_TEXT + loadError
                  }
                />
              ) : (
                <Box sx={{ pb: '240px' }}>
                  <Box sx={{ width: 'fit-content', mx: 'auto', position: 'relative' }}>
                    <PageRulers widthMm={page.w} heightMm={page.h}>
                      <PageBox
                        widthMm={page.w}
                        heightMm={page.h}
                        background={backdrop.url}
                        components={comps}
                        selected={selected}
                        onComponentClick={(index) => dispatch({ type: 'select', index })}
                        onComponentMouseDown={pressComponent}
                      />
                    </PageRulers>
                    {selected !== NO_SELECTION && (
                      // Scroll room past the page's right edge, so any part of the page can be
                      // brought out from under the property panel; the page itself stays put.
                      <Box
                        aria-hidden
                        sx={{
                          position: 'absolute',
                          left: '100%',
                          top: 0,
                          width: PROPERTY_PANEL_CLEARANCE,
                          height: '1px',
                        }}
                      />
                    )}
                  </Box>
                </Box>
              )}
            </Box>
          </Box>
        </Box>
      </CardContent>
      {selected !== NO_SELECTION && (
        <PropertyPanel
          // A fresh panel for another component, so its fields show that component's values.
          key={`${selected}:${comps[selected]?.id ?? ''}`}
          comp={comps[selected]}
          onChange={(fields) => dispatch({ type: 'resize', index: selected, fields })}
        />
      )}
      <SaveDialog
        open={saveOpen}
        page={page}
        saving={saving}
        problem={saveProblem}
        onChange={changePage}
        onClose={() => setSaveOpen(false)}
        onSave={save}
      />
    </Card>
  );
}
