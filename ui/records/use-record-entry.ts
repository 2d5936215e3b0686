// State of the record entry screen: the configuration, its components with the record's values,
// the busy flag that guards "SAVE", and the one-line message after the buttons.
import { useCallback, useRef, useState } from 'react';
import { useLatestLoad } from '@/lib/use-latest-load';
import { errorText, loadConfigurationBeside, type ConfigState } from '@/records/load-configuration';
import { getRecord, saveRecord } from '@/records/record-tables';
import { NO_MESSAGE, type ScreenMessage } from '@/components/message-line';
import {
  gatherRecordValues,
  withRecordValues,
  withValueAt,
  type ValuedComponent,
} from '@/records/record-values';

export const FIELDS_EMPTY = 'Some fields are empty';
export const SAVING = 'Please wait while saving';
export const SAVED = 'Data saved successfully';
export const NOT_SAVED = 'The record was not saved; press SAVE to try again';
export const NO_FIELDS = 'This design has no fields.';

/**
 * Where the values on screen stand: `idle` while they may be saved, `saving` while a save runs,
 * `saved` while they are exactly what the record holds. "SAVE" is offered only when idle.
 */
type SavePhase = 'idle' | 'saving' | 'saved';

/** An id of more than one character names a saved record; "n" stands for a new one. */
const isSavedRecordId = (recordId: string) => recordId.length > 1;

export function useRecordEntry(configId: string, recordId: string) {
  const [config, setConfig] = useState<ConfigState>({ kind: 'loading' });
  const [comps, setComps] = useState<ValuedComponent[]>([]);
  const [phase, setPhaseState] = useState<SavePhase>('idle');
  const [message, setMessage] = useState<ScreenMessage>(NO_MESSAGE);
  // The phase is also kept outside React's state, so a second press before the redraw is refused.
  const phaseRef = useRef<SavePhase>('idle');
  // The record the screen writes to: the route's, or the one the first save of a new record made.
  const savedIdRef = useRef<string | undefined>(undefined);
  // Counts edits, so a save can tell whether the values changed while it ran.
  const editsRef = useRef(0);
  /** The stored record's `updateOn` as loaded: a save does not overwrite another desk's later one. */
  const loadedUpdateOnRef = useRef<unknown>(undefined);

  const setPhase = useCallback((value: SavePhase) => {
    phaseRef.current = value;
    setPhaseState(value);
  }, []);

  useLatestLoad(
    () => ({
      what: 'the record',
      load: async (isLatest) => {
        savedIdRef.current = isSavedRecordId(recordId) ? recordId : undefined;
        // A record id that names nothing (or a configuration without records yet) opens empty.
        const loaded = await loadConfigurationBeside(
          configId,
          async () => (isSavedRecordId(recordId) ? getRecord(configId, recordId) : undefined),
          undefined,
        );
        if (!isLatest()) return;
        if (loaded.kind === 'missing') return setConfig(loaded);
        loadedUpdateOnRef.current = loaded.beside?.updateOn;
        setConfig({ kind: 'ready', config: loaded.config });
        setComps(withRecordValues(loaded.comps, loaded.beside));
      },
      onFailure: (error) => setConfig({ kind: 'failed', message: errorText(error) }),
    }),
    [configId, recordId],
  );

  const setValue = useCallback(
    (index: number, text: string) => {
      setComps((list) => withValueAt(list, index, text));
      editsRef.current += 1;
      // An edit after a save makes the screen differ from the record: it may be saved again.
      if (phaseRef.current === 'saved') {
        setPhase('idle');
        setMessage(NO_MESSAGE);
      }
    },
    [setPhase],
  );

  const hasFields = config.kind === 'ready' && comps.length > 0;

  const save = async () => {
    if (phaseRef.current !== 'idle' || !hasFields) return;
    setPhase('saving');
    setMessage(NO_MESSAGE);
    const { values, complete } = gatherRecordValues(comps);
    if (!complete) {
      setMessage({ text: FIELDS_EMPTY, error: true });
      setPhase('idle');
      return;
    }
    if (savedIdRef.current) values.id = savedIdRef.current;
    setMessage({ text: SAVING, error: false });
    const editsBefore = editsRef.current;
    try {
      const written = await saveRecord(configId, comps, values, loadedUpdateOnRef.current);
      if (!((written ?? 0) > 0)) {
        setMessage({ text: NOT_SAVED, error: true });
        setPhase('idle');
        return;
      }
      // Further saves of this visit update the same record, also when this save minted its id.
      savedIdRef.current = String(values.id);
      if (editsRef.current === editsBefore) {
        setMessage({ text: SAVED, error: false });
        setPhase('saved');
      } else {
        // Typed into while saving: the screen no longer shows what was stored.
        setMessage(NO_MESSAGE);
        setPhase('idle');
      }
    } catch (error) {
      // The typed values stay; the operator can correct and press "SAVE" again.
      setMessage({ text: errorText(error), error: true });
      setPhase('idle');
    }
  };

  return { config, comps, busy: phase !== 'idle', hasFields, message, setValue, save };
}
