// A row of a list grid found by its text. The grid draws only the rows in and near its view, so
// the row is looked for page by page, the list scrolled down a view at a time (from the top again
// after its end) until the row is drawn.
import type { Locator, Page } from 'playwright-core';

export async function gridRow(page: Page, text: string): Promise<Locator> {
  await page.waitForFunction(
    (text) => {
      const table = document.querySelector('[role=table]');
      if (!table) return false;
      const rows = [...table.querySelectorAll('[role=row]')];
      if (rows.some((row) => row.textContent?.includes(text))) return true;
      const box = table.parentElement!;
      const atEnd = box.scrollTop + box.clientHeight >= box.scrollHeight - 1;
      box.scrollTop = atEnd ? 0 : box.scrollTop + box.clientHeight;
      return false;
    },
    text,
    { polling: 100 },
  );
  return page.getByRole('row').filter({ hasText: text });
}
