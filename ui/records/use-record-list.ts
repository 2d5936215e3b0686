// State of the record list: the configuration, its components, the rows shown, and the search.
// Every change of the search text searches at once; only the latest search's answer is shown.
import { useMemo, useRef, useState } from 'react';
import { useLatestLoad } from '@/lib/use-latest-load';
import type { PrintComponent } from '@/designer/print-config';
import { latestAnswerGate } from '@/records/latest-answer';
import { errorText, type ConfigState } from '@/records/load-configuration';
import { takeRecordListLoad } from '@/records/record-list-early-load';
import { searchRecords, type RecordRow, type RecordSearch } from '@/records/record-tables';

export function useRecordList(configId: string) {
  const [config, setConfig] = useState<ConfigState>({ kind: 'loading' });
  const [comps, setComps] = useState<PrintComponent[]>([]);
  const [records, setRecords] = useState<RecordRow[]>([]);
  const [searchKey, setSearchKey] = useState('');
  const [searchText, setSearchText] = useState('');
  // The search whose answer the rows are (the chosen type may have changed since).
  const [shownSearch, setShownSearch] = useState<RecordSearch>({ label: '', text: '' });
  const gate = useRef(latestAnswerGate()).current;
  const labels = useMemo(() => comps.map((comp) => comp.label), [comps]);

  useLatestLoad(
    () => ({
      what: 'the record list',
      load: async (isCurrent) => {
        const isLatestSearch = gate.begin();
        // The three reads go out together (or went, when the list's link was pressed); the
        // screen shows them together once all have answered. A configuration whose records were
        // never saved has no table yet: an empty list.
        const loaded = await takeRecordListLoad(configId);
        if (!isCurrent()) return;
        if (loaded.kind === 'missing') return setConfig(loaded);
        setConfig({ kind: 'ready', config: loaded.config });
        setComps(loaded.comps);
        setSearchKey(loaded.comps[0]?.label ?? '');
        if (isLatestSearch()) setRecords(loaded.beside);
      },
      onFailure: (error) => setConfig({ kind: 'failed', message: errorText(error) }),
    }),
    [configId, gate],
  );

  const search = (text: string) => {
    setSearchText(text);
    // Without a chosen field (not loaded yet, or no components) a search could only fail, and
    // the rows stay as they are; it must not hide the answer of a load still on its way.
    if (!labels.includes(searchKey)) return;
    const isLatest = gate.begin();
    searchRecords(configId, searchKey, text, labels).then(
      (rows) => {
        if (!isLatest()) return;
        setRecords(rows);
        setShownSearch({ label: searchKey, text });
      },
      () => {
        // A failed search leaves the rows as they were.
      },
    );
  };

  /** Shows these rows (records just imported) in place of the list, with an empty search. */
  const showRows = (rows: RecordRow[]) => {
    gate.begin();
    setSearchText('');
    setRecords(rows);
    setShownSearch({ label: searchKey, text: '' });
  };

  return {
    config,
    comps,
    records,
    searchKey,
    setSearchKey,
    searchText,
    search,
    shownSearch,
    showRows,
  };
}
