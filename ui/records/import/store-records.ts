// Stores imported records as new records of a configuration: the table brought up to the
// components first, then every row in one batch of the bridge, so all of them are stored in one
// transaction or none is.
import { mintId } from '@/cloud/mint-id';
import { createTable, execBatch } from '@/storage/company-db';
import { sessionCompanyId } from '@/storage/settings-store';
import { WriteQuery } from '@/storage/write-query';
import {
  RECORD_ID_COLLECTION,
  recordColumnMap,
  recordTableName,
  type RecordComponent,
  type RecordRow,
} from '@/records/record-tables';

/** SQLite takes at most 32,766 parameters in one statement; rows go in statements below that. */
const PARAMETERS_PER_STATEMENT = 30_000;

/**
 * Stores the records (each given a new id, the session company and `updateOn` 0) and answers
 * them as stored, in the same order. Nothing is stored when any statement fails.
 */
export async function storeImportedRecords(
  configId: string,
  components: readonly RecordComponent[],
  records: readonly RecordRow[],
): Promise<RecordRow[]> {
  const table = recordTableName(configId);
  if (components.length === 0 || records.length === 0) return [];
  await createTable(table, recordColumnMap(components));
  const cid = sessionCompanyId();
  const stored = records.map((record) => ({
    id: mintId(RECORD_ID_COLLECTION),
    cid,
    updateOn: 0,
    ...record,
  }));
  const write = new WriteQuery(table);
  const perStatement = Math.max(
    1,
    Math.floor(PARAMETERS_PER_STATEMENT / Object.keys(stored[0]).length),
  );
  const statements = [];
  for (let start = 0; start < stored.length; start += perStatement) {
    statements.push(write.getIQueryMany(stored.slice(start, start + perStatement)));
  }
  await execBatch(statements);
  return stored;
}
