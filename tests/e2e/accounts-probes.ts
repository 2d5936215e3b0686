// Reads what signing in and out leave behind: the page's local storage and device log, the
// stand-in's directory rows, remote device log and recorded WhatsApp messages.
import type { Page } from 'playwright-core';
import { expect } from 'vitest';

export const SOFT_USER = 'tessaly.softuser';
export const APP_COMPANY = 'tessaly.appcompany';
export const APP_COMPANY_DETAIL = 'tessaly.appcompany1';
export const DB_VERSION = 'tessaly.dbversion';
export const PROJECT = 'demo-tessaly';

export type Row = Record<string, unknown>;

/** How long a poll waits for the page or the services: the machine may be busy. */
export const PATIENCE = { timeout: 20_000, interval: 100 };

/** Every key of the page's local storage with its raw text. */
export function localSettings(page: Page): Promise<Record<string, string>> {
  return page.evaluate(() => Object.fromEntries(Object.entries(localStorage)));
}

/** The APP_LOG_HISTORY entries of the installation's device log; none when it was never made. */
export function localDeviceLog(page: Page): Promise<Row[]> {
  return page.evaluate(async () => {
    const known = await indexedDB.databases();
    if (!known.some((db) => db.name === 'marlo')) return [];
    return new Promise<Row[]>((resolve, reject) => {
      const opening = indexedDB.open('marlo');
      opening.onerror = () => reject(opening.error);
      opening.onsuccess = () => {
        const db = opening.result;
        if (!db.objectStoreNames.contains('APP_LOG_HISTORY')) {
          db.close();
          resolve([]);
          return;
        }
        const all = db.transaction('APP_LOG_HISTORY').objectStore('APP_LOG_HISTORY').getAll();
        all.onsuccess = () => {
          db.close();
          resolve(all.result as Row[]);
        };
        all.onerror = () => reject(all.error);
      };
    });
  });
}

async function postJson(url: string, body: unknown): Promise<any> {
  const res = await fetch(url, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify(body),
  });
  if (!res.ok) throw new Error(`${url}: HTTP ${res.status}`);
  return res.json();
}

/** One CRM_SOFT_USER row as the stand-in's directory holds it now. */
export async function directoryUser(standinUrl: string, id: string): Promise<Row> {
  const answer = await postJson(`${standinUrl}/norvik/fsdb/get/id`, {
    tableName: 'CRM_SOFT_USER',
    params: { id },
  });
  return answer.CONTENTS;
}

function plainValue(value: Record<string, unknown>): unknown {
  if ('stringValue' in value) return value.stringValue;
  if ('integerValue' in value) return Number(value.integerValue);
  if ('doubleValue' in value) return value.doubleValue;
  return value;
}

/** The company's remote device log: each document's id and plain fields, ordered by name. */
export async function remoteDeviceLog(standinUrl: string, companyId: string): Promise<Row[]> {
  const parent = `${standinUrl}/v1/projects/${PROJECT}/databases/(default)/documents/TESSALY/${companyId}`;
  const answer: Array<{
    document?: { name: string; fields: Record<string, Record<string, unknown>> };
  }> = await postJson(`${parent}:runQuery`, {
    structuredQuery: { from: [{ collectionId: 'APP_LOG_HISTORY' }] },
  });
  return answer
    .filter((entry) => entry.document)
    .map(({ document }) => ({
      id: document!.name.split('/').pop(),
      ...Object.fromEntries(
        Object.entries(document!.fields).map(([key, value]) => [key, plainValue(value)]),
      ),
    }));
}

export interface SentMessage {
  to: string;
  template: string;
  parameters: { body: string[]; button: string[] };
}

/** The WhatsApp messages the stand-in has recorded, oldest first. */
export async function sentMessages(standinUrl: string): Promise<SentMessage[]> {
  const res = await fetch(`${standinUrl}/__standin/whatsapp/messages`);
  return res.json();
}

/** Waits for the stand-in to record message number `count` and gives its one-time code. */
export async function codeOfMessage(standinUrl: string, count: number): Promise<string> {
  await expect
    .poll(async () => (await sentMessages(standinUrl)).length, PATIENCE)
    .toBeGreaterThanOrEqual(count);
  const message = (await sentMessages(standinUrl))[count - 1];
  expect(message.parameters.button).toEqual(message.parameters.body);
  return message.parameters.body[0];
}

/** Fills the sign-in form and presses the main button. */
export async function submitSignin(page: Page, phoneNo: string, password: string): Promise<void> {
  await page.getByLabel('Phone No').fill(phoneNo);
  await page.getByLabel('Password').fill(password);
  await page.getByRole('button', { name: /^sign in$/i }).click();
}

/** Once the attempt has ended (no progress bar, main button enabled), the alert's text. */
export async function attemptOutcome(page: Page): Promise<string> {
  const button = page.getByRole('button', { name: /^sign in$/i });
  await expect
    .poll(
      async () => (await page.getByRole('progressbar').count()) === 0 && (await button.isEnabled()),
      PATIENCE,
    )
    .toBe(true);
  return (await page.getByRole('alert').first().textContent()) ?? '';
}
