// An operator's steps in the designer, shared by the journeys: from the dashboard, a new page of
// the given size with text fields, saved under its type; resolves on the design list showing it.
import type { Page } from 'playwright-core';

export interface FormToDesign {
  name: string;
  type: string;
  widthMm: number;
  heightMm: number;
}

/** A field's name and, when given, its sample value (else the one typed before stays). */
export interface FieldToAdd {
  name: string;
  sample?: string;
}

export async function designForm(page: Page, form: FormToDesign, fields: readonly FieldToAdd[]) {
  await page.getByRole('link', { name: 'CONFIGURE' }).click();
  await page.waitForURL('**/conf/list');
  await page.getByRole('link', { name: 'NEW' }).click();
  await page.waitForURL('**/conf/n/save');
  await page.getByLabel('Name').fill(form.name);
  await page.getByLabel('Width (mm)').fill(String(form.widthMm));
  await page.getByLabel('Height (mm)').fill(String(form.heightMm));
  for (const field of fields) {
    await page.getByRole('button', { name: 'ADD' }).click();
    await page.getByLabel('Name').nth(1).fill(field.name);
    if (field.sample !== undefined) await page.getByLabel('Sample Value').fill(field.sample);
    await page.getByRole('button', { name: 'ADD' }).click();
  }
  await page.getByRole('button', { name: 'SAVE CONFIG' }).click();
  const dialog = page.getByRole('dialog');
  await dialog.getByLabel('Type').fill(form.type);
  await dialog.getByRole('button', { name: 'SAVE' }).click();
  await page.waitForURL('**/conf/list');
  await page.getByRole('row').filter({ hasText: form.name }).waitFor();
}
