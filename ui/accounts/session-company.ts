// The current company's directory record, cached in the Settings store after the first fetch.
import { getSessionCompany } from '@/cloud/directory';
import {
  APP_COMPANY,
  readSetting,
  writeSetting,
  type SettingRecord,
} from '@/storage/settings-store';

function hasFields(value: unknown): value is SettingRecord {
  return typeof value === 'object' && value !== null && Object.keys(value).length > 0;
}

/**
 * The company record: what "tessaly.appcompany" holds when it has any field, else the
 * directory's record, which is then stored there. Null when the directory failed or found
 * nothing; nothing is stored then.
 */
export async function ensureSessionCompany(
  cached: unknown = readSetting(APP_COMPANY),
): Promise<SettingRecord | null> {
  if (hasFields(cached)) return cached;
  const answer = await getSessionCompany();
  if (!answer || !(Number(answer.SUCCESS) > 0)) return null;
  writeSetting(APP_COMPANY, answer.CONTENTS);
  return answer.CONTENTS as SettingRecord;
}
