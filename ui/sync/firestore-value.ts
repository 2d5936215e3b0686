// Plain values to and from the document store's typed REST values. Stored columns hold text,
// whole numbers, other numbers or null; shared documents add lists and maps of them.
import type { FsFields, FsValue } from '@/cloud/firestore-rest';

export type PlainValue =
  string | number | boolean | null | PlainValue[] | { [key: string]: PlainValue };

export function toFsValue(value: unknown): FsValue {
  if (value === null || value === undefined) return { nullValue: null };
  if (typeof value === 'string') return { stringValue: value };
  if (typeof value === 'boolean') return { booleanValue: value };
  if (typeof value === 'number') {
    if (Number.isSafeInteger(value)) return { integerValue: String(value) };
    return Number.isFinite(value) ? { doubleValue: value } : { nullValue: null };
  }
  if (Array.isArray(value)) return { arrayValue: { values: value.map(toFsValue) } };
  if (typeof value === 'object')
    return { mapValue: { fields: toFsFields(value as Record<string, unknown>) } };
  return { stringValue: String(value) };
}

export function toFsFields(values: Record<string, unknown>): FsFields {
  return Object.fromEntries(Object.entries(values).map(([key, value]) => [key, toFsValue(value)]));
}

/** The plain value; a timestamp, reference or bytes value is its text. */
export function fromFsValue(value: FsValue | undefined): PlainValue {
  if (!value || 'nullValue' in value) return null;
  if ('stringValue' in value) return value.stringValue;
  if ('integerValue' in value) return Number(value.integerValue);
  if ('doubleValue' in value) return Number(value.doubleValue);
  if ('booleanValue' in value) return value.booleanValue;
  if ('timestampValue' in value) return value.timestampValue;
  if ('referenceValue' in value) return value.referenceValue;
  if ('bytesValue' in value) return value.bytesValue;
  if ('arrayValue' in value) return (value.arrayValue.values ?? []).map(fromFsValue);
  if ('mapValue' in value) return fromFsFields(value.mapValue.fields ?? {});
  return null;
}

export function fromFsFields(fields: FsFields): { [key: string]: PlainValue } {
  return Object.fromEntries(
    Object.entries(fields).map(([key, value]) => [key, fromFsValue(value)]),
  );
}

/** Milliseconds since the epoch of an RFC 3339 time ("…T05:54:50.123456789Z"); 0 when unreadable. */
export function timeMs(rfc3339: string | undefined): number {
  const ms = rfc3339 ? Date.parse(rfc3339) : NaN;
  return Number.isFinite(ms) ? ms : 0;
}
