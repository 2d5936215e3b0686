// Test support: an in-memory document store answering commit, runQuery and batchGet as the
// service's REST interface does for what the sharing engine sends (update-time and existence
// preconditions, the server-time transform, order by a field then name, cursors, limits), with
// faults a test can arm: refused commits, an answer lost after the commit applied, and commits
// whose visibility to queries is held back.
import {
  FirestoreRestError,
  type BatchGetItem,
  type CommitAnswer,
  type FirestoreTransport,
  type FsDocument,
  type FsWrite,
  type QueryAnswerItem,
} from '@/cloud/firestore-rest';

interface Stored extends FsDocument {
  updateTime: string;
  hidden: boolean;
}

interface Filter {
  fieldFilter?: { field: { fieldPath: string }; op: string; value: { timestampValue?: string } };
}

interface StructuredQuery {
  from: Array<{ collectionId: string }>;
  where?: Filter;
  startAt?: {
    values: Array<{ timestampValue?: string; referenceValue?: string }>;
    before: boolean;
  };
  limit?: number;
}

export interface FakeFirestore extends FirestoreTransport {
  documents: Map<string, Stored>;
  /** Requests answered, by kind. */
  counts: { commit: number; runQuery: number; batchGet: number; documentsRead: number };
  /** The next N commits fail as if the service were down (nothing applied). */
  failCommits: number;
  /** The next commit applies, but its answer is lost on the way. */
  dropNextAnswer: boolean;
  /** While set, commits apply but their documents stay out of query results. */
  holdVisibility: boolean;
  /** Makes held documents visible. */
  release(): void;
}

const PROJECT_DOCUMENTS = 'projects/demo-tessaly/databases/(default)/documents';

function timeOf(doc: FsDocument): string {
  const value = doc.fields?.syncTime;
  return value && 'timestampValue' in value ? value.timestampValue : '';
}

function compare(a: [string, string], b: [string, string]): number {
  if (a[0] !== b[0]) return a[0] < b[0] ? -1 : 1;
  return a[1] === b[1] ? 0 : a[1] < b[1] ? -1 : 1;
}

export function fakeFirestore(): FakeFirestore {
  let lastMs = 0;
  const nextTime = () => {
    lastMs = Math.max(lastMs + 1, Date.now());
    return new Date(lastMs).toISOString().replace('Z', '000Z');
  };
  const store: FakeFirestore = {
    documentsPath: PROJECT_DOCUMENTS,
    documents: new Map(),
    counts: { commit: 0, runQuery: 0, batchGet: 0, documentsRead: 0 },
    failCommits: 0,
    dropNextAnswer: false,
    holdVisibility: false,
    release() {
      for (const doc of store.documents.values()) doc.hidden = false;
    },

    async commit(writes: FsWrite[]): Promise<CommitAnswer> {
      store.counts.commit += 1;
      if (store.failCommits > 0) {
        store.failCommits -= 1;
        throw new TypeError('fetch failed');
      }
      for (const write of writes) {
        const current = store.documents.get(write.update.name);
        const want = write.currentDocument;
        if (want && 'exists' in want && want.exists && !current)
          throw new FirestoreRestError('NOT_FOUND', 404, 'no document to update');
        if (want && 'exists' in want && !want.exists && current)
          throw new FirestoreRestError('ALREADY_EXISTS', 409, 'Document already exists');
        if (want && 'updateTime' in want && current?.updateTime !== want.updateTime)
          throw new FirestoreRestError('FAILED_PRECONDITION', 400, 'the stored version is another');
      }
      const commitTime = nextTime();
      const writeResults = writes.map((write) => {
        const fields = { ...write.update.fields };
        const transformResults = (write.updateTransforms ?? []).map((transform) => {
          fields[transform.fieldPath] = { timestampValue: commitTime };
          return { timestampValue: commitTime };
        });
        const createTime = store.documents.get(write.update.name)?.createTime ?? commitTime;
        store.documents.set(write.update.name, {
          name: write.update.name,
          fields,
          createTime,
          updateTime: commitTime,
          hidden: store.holdVisibility,
        });
        return { updateTime: commitTime, transformResults };
      });
      if (store.dropNextAnswer) {
        store.dropNextAnswer = false;
        throw new TypeError('fetch failed');
      }
      return { writeResults, commitTime };
    },

    async runQuery(parent: string, query: unknown): Promise<QueryAnswerItem[]> {
      store.counts.runQuery += 1;
      const q = query as StructuredQuery;
      const prefix = `${parent}/${q.from[0].collectionId}/`;
      const bound = q.where?.fieldFilter;
      let found = [...store.documents.values()].filter(
        (doc) =>
          !doc.hidden &&
          doc.name.startsWith(prefix) &&
          !doc.name.slice(prefix.length).includes('/') &&
          timeOf(doc) !== '' &&
          (!bound ||
            bound.op !== 'LESS_THAN_OR_EQUAL' ||
            timeOf(doc) <= bound.value.timestampValue!),
      );
      found.sort((a, b) => compare([timeOf(a), a.name], [timeOf(b), b.name]));
      if (q.startAt) {
        const [time, name] = q.startAt.values;
        const cursor: [string, string] = [time.timestampValue!, name.referenceValue!];
        found = found.filter(
          (doc) => compare([timeOf(doc), doc.name], cursor) > (q.startAt!.before ? -1 : 0),
        );
      }
      found = found.slice(0, q.limit ?? found.length);
      store.counts.documentsRead += Math.max(1, found.length);
      const readTime = new Date(Math.max(lastMs, Date.now())).toISOString();
      if (found.length === 0) return [{ readTime }];
      return found.map(({ hidden: _hidden, ...document }) => ({ document, readTime }));
    },

    async batchGet(names: string[]): Promise<BatchGetItem[]> {
      store.counts.batchGet += 1;
      store.counts.documentsRead += names.length;
      return names.map((name) => {
        const doc = store.documents.get(name);
        if (!doc) return { missing: name };
        const { hidden: _hidden, ...found } = doc;
        return { found };
      });
    },
  };
  return store;
}
