// The record counts of the dashboard, answered together once all are known. The tables that
// exist are counted in a few compound statements rather than one opening of the database per
// configuration; a configuration without a record table (or with an id that cannot name one)
// counts 0. Should the compound count fail, each configuration is counted on its own.
import { selectSql } from '@/storage/company-db';
import { SelectQuery } from '@/storage/select-query';
import { quoteIdentifier } from '@/storage/sql-identifier';
import { countRecords, isRecordTableId, recordTableName } from '@/records/record-tables';

/** SQLite allows at most 500 terms in one compound SELECT. */
const TERMS_PER_STATEMENT = 400;

/**
 * The names of the tables that exist, in lower case. Asked on its own, it can go out beside the
 * list of configurations and be handed to `countAllRecords`.
 */
export async function existingTables(): Promise<Set<string>> {
  const rows = await new SelectQuery()
    .select(quoteIdentifier('name'))
    .from('sqlite_master')
    .where(`${quoteIdentifier('type')} = 'table'`)
    .getRows<{ name: string }>();
  // Table names compare without regard to letter case in SQLite.
  return new Set(rows.map((row) => row.name.toLowerCase()));
}

async function countTogether(
  configIds: readonly string[],
  present: Promise<Set<string>>,
): Promise<number[]> {
  const counts = configIds.map(() => 0);
  const tables = await present;
  const counted = configIds.flatMap((id, index) =>
    isRecordTableId(id) && tables.has(recordTableName(id).toLowerCase())
      ? [{ index, table: recordTableName(id) }]
      : [],
  );
  for (let start = 0; start < counted.length; start += TERMS_PER_STATEMENT) {
    const chunk = counted.slice(start, start + TERMS_PER_STATEMENT);
    const query = chunk
      .map(({ table }) => `SELECT ? AS position, COUNT(*) AS total FROM ${quoteIdentifier(table)}`)
      .join(' UNION ALL ');
    const rows = await selectSql<{ position: number; total: number }>(
      query,
      chunk.map(({ index }) => index),
    );
    for (const row of rows) counts[Number(row.position)] = Number(row.total) || 0;
  }
  return counts;
}

/** The counts in `configIds` order; `present` is `existingTables`' answer when already asked. */
export async function countAllRecords(
  configIds: readonly string[],
  present: Promise<Set<string>> = existingTables(),
): Promise<number[]> {
  try {
    return await countTogether(configIds, present);
  } catch {
    const counts: number[] = [];
    for (const id of configIds) counts.push(await countRecords(id));
    return counts;
  }
}
