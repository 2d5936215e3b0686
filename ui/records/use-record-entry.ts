// State of the record entry screen: the configuration, its components with the record's values,
// the busy flag that guards "SAVE", and the one-line message after the buttons.
import { useCallback, useEffect, useRef, useState } from 'react';
import { errorText, loadConfiguration, type ConfigState } from '@/records/load-configuration';
import { getRecord, isRecordTableId, saveRecord } from '@/records/record-tables';
import type { ScreenMessage } from '@/records/screen-card';
import { gatherRecordValues, withRecordValues, withValueAt, type ValuedComponent } from '@/records/record-values';

export const FIELDS_EMPTY = 'Some fields are empty';
export const SAVING = 'Please wait while saving';
export const SAVED = 'Data saved successfully';

const NO_MESSAGE: ScreenMessage = { text: '', error: false };

/** An id of more than one character names a saved record; "n" stands for a new one. */
const isSavedRecordId = (recordId: string) => recordId.length > 1;

export function useRecordEntry(configId: string, recordId: string) {
  const [config, setConfig] = useState<ConfigState>({ kind: 'loading' });
  const [comps, setComps] = useState<ValuedComponent[]>([]);
  const [busy, setBusy] = useState(false);
  const [message, setMessage] = useState<ScreenMessage>(NO_MESSAGE);
  // The flag is also kept outside React's state, so a second press before the redraw is refused.
  const busyRef = useRef(false);

  useEffect(() => {
    let current = true;
    async function load() {
      // A record id that names nothing (or a configuration without records yet) opens empty.
      const reading =
        isRecordTableId(configId) && isSavedRecordId(recordId)
          ? getRecord(configId, recordId).catch(() => undefined)
          : Promise.resolve(undefined);
      const loaded = await loadConfiguration(configId);
      if (loaded.kind === 'missing') return current && setConfig(loaded);
      const record = await reading;
      if (!current) return;
      setConfig({ kind: 'ready', config: loaded.config });
      setComps(withRecordValues(loaded.comps, record));
    }
    load().catch((error) => current && setConfig({ kind: 'failed', message: errorText(error) }));
    return () => {
      current = false;
    };
  }, [configId, recordId]);

  const setValue = useCallback((index: number, text: string) => {
    setComps((list) => withValueAt(list, index, text));
  }, []);

  const setBusyFlag = (value: boolean) => {
    busyRef.current = value;
    setBusy(value);
  };

  const save = async () => {
    if (busyRef.current || config.kind !== 'ready') return;
    setBusyFlag(true);
    setMessage(NO_MESSAGE);
    const { values, complete } = gatherRecordValues(comps);
    if (!complete) {
      setMessage({ text: FIELDS_EMPTY, error: true });
      setBusyFlag(false);
      return;
    }
    if (isSavedRecordId(recordId)) values.id = recordId;
    setMessage({ text: SAVING, error: false });
    try {
      const written = await saveRecord(configId, comps, values);
      // Once saved, "SAVE" stays disabled for the rest of the visit: a new record is stored once.
      if ((written ?? 0) > 0) setMessage({ text: SAVED, error: false });
    } catch (error) {
      // The typed values stay; the operator can correct and press "SAVE" again.
      setMessage({ text: errorText(error), error: true });
      setBusyFlag(false);
    }
  };

  return { config, comps, busy, message, setValue, save };
}
