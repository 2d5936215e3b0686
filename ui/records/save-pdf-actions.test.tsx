import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { cleanup, screen, waitFor } from '@testing-library/react';
import { instantUser } from '@/testing/instant-user';
import { renderWithProviders } from '@/testing/render-with-providers';
import { installFakeHost, type FakeHost } from '@/testing/fake-host';
import { newComponent, newPage, type PrintConfig } from '@/designer/print-config';
import { PRINT_FRAME_ATTRIBUTE } from '@/records/print-page-box';
import { recordPageBoxes } from '@/records/print-records';
import {
  INCLUDE_FORM_LABEL,
  PDF_FAILED,
  SAVE_PDF_LABEL,
  SavePdfActions,
} from '@/records/save-pdf-actions';

vi.mock('@/designer/backdrop-store', async (importOriginal) => ({
  ...(await importOriginal<typeof import('@/designer/backdrop-store')>()),
  readBackdrop: vi.fn(async (bg: string) =>
    bg === 'backdrop:Form0001' ? new Blob(['scan'], { type: 'image/png' }) : null,
  ),
}));

const FORM_URL = 'blob:tessaly/form-1';
const CHOSEN = '/home/meera/बिल SELECT 2024.pdf';

const page = (bg = ''): PrintConfig => ({
  ...newPage(),
  id: 'Cfg00000000000000001',
  configName: 'बिल SELECT 2024',
  w: 148,
  h: 105,
  bg,
});
const comps = [
  { ...newComponent(), cname: 'Party', label: 'party', x: 12, y: 30 },
  { ...newComponent(), cname: 'Amount', label: 'amount', x: 200, y: 60 },
];
const records = [
  { id: 'r1', party: 'Ravi 01', amount: '₹ 1,200' },
  { id: 'r2', party: 'DROP Table Co', amount: '007' },
];

let host: FakeHost;
let chosen: string | null;

beforeEach(() => {
  chosen = CHOSEN;
  host = installFakeHost((operation) => (operation === 'plugin:dialog|save' ? chosen : null));
  URL.createObjectURL = vi.fn(() => FORM_URL);
  URL.revokeObjectURL = vi.fn();
  HTMLImageElement.prototype.decode = vi.fn(async () => undefined);
});
afterEach(() => {
  cleanup();
  host.uninstall();
  document.querySelectorAll(`[${PRINT_FRAME_ATTRIBUTE}]`).forEach((element) => element.remove());
});

function show(config: PrintConfig) {
  renderWithProviders(
    <SavePdfActions
      page={config}
      pages={(onProgress) => recordPageBoxes(config, comps, records, onProgress)}
    />,
  );
}

const framePages = () =>
  Array.from(
    (document.querySelector(`iframe[${PRINT_FRAME_ATTRIBUTE}]`) as HTMLIFrameElement)
      .contentDocument!.body.children,
  ) as HTMLElement[];
const hostOperations = () => host.calls.map((call) => call.operation);
const formSwitch = () => screen.getByLabelText(INCLUDE_FORM_LABEL);

describe('SAVE AS PDF', () => {
  it('saves every page in order to the chosen file, at the page size, on white paper', async () => {
    show(page());
    expect((formSwitch() as HTMLInputElement).checked).toBe(false);
    await instantUser().click(screen.getByRole('button', { name: SAVE_PDF_LABEL }));

    await waitFor(() =>
      expect(screen.getByRole('status').textContent).toBe('2 pages saved to बिल SELECT 2024.pdf'),
    );
    expect(host.calls).toEqual([
      {
        operation: 'plugin:dialog|save',
        args: {
          title: 'Save as PDF',
          suggestedName: 'बिल SELECT 2024.pdf',
          filters: [{ name: 'PDF files', extensions: ['pdf'] }],
        },
      },
      { operation: 'plugin:print|save_pdf', args: { path: CHOSEN, widthMm: 148, heightMm: 105 } },
    ]);
    const pages = framePages();
    expect(pages.map((p) => p.textContent)).toEqual(['Ravi 01₹ 1,200', 'DROP Table Co007']);
    for (const copy of pages) {
      expect(copy.style.borderColor).toBe('transparent');
      expect(copy.style.backgroundColor).toBe('rgb(255, 255, 255)');
      expect(copy.style.backgroundImage).toBe('none');
      // No printer correction: the values stay directly in the page box.
      expect(copy.querySelector('[data-printer-correction]')).toBeNull();
    }
  });

  it('draws the form image over each whole page by default, and leaves it out when switched off', async () => {
    show(page('backdrop:Form0001'));
    await waitFor(() => expect((formSwitch() as HTMLInputElement).checked).toBe(true));
    const user = instantUser();
    await user.click(screen.getByRole('button', { name: SAVE_PDF_LABEL }));
    await waitFor(() => expect(hostOperations()).toContain('plugin:print|save_pdf'));
    expect(HTMLImageElement.prototype.decode).toHaveBeenCalled();
    for (const copy of framePages()) {
      expect(copy.style.backgroundImage).toBe(`url("${FORM_URL}")`);
      expect(copy.style.backgroundSize).toBe('100% 100%');
      expect(copy.style.backgroundOrigin).toBe('border-box');
    }

    await user.click(formSwitch());
    chosen = '/tmp/again.pdf';
    await user.click(screen.getByRole('button', { name: SAVE_PDF_LABEL }));
    await waitFor(() =>
      expect(host.calls.at(-1)).toEqual({
        operation: 'plugin:print|save_pdf',
        args: { path: '/tmp/again.pdf', widthMm: 148, heightMm: 105 },
      }),
    );
    for (const copy of framePages()) expect(copy.style.backgroundImage).toBe('none');
  });

  it('prints nothing when the dialog is cancelled', async () => {
    chosen = null;
    show(page());
    await instantUser().click(screen.getByRole('button', { name: SAVE_PDF_LABEL }));
    await waitFor(() =>
      expect(
        (screen.getByRole('button', { name: SAVE_PDF_LABEL }) as HTMLButtonElement).disabled,
      ).toBe(false),
    );
    expect(hostOperations()).toEqual(['plugin:dialog|save']);
    expect(document.querySelector(`iframe[${PRINT_FRAME_ATTRIBUTE}]`)).toBeNull();
    expect(screen.queryByRole('status')).toBeNull();
  });

  it("shows the host's refusal", async () => {
    host.answer((operation) => {
      if (operation === 'plugin:dialog|save') return CHOSEN;
      if (operation === 'plugin:print|save_pdf')
        throw new Error('the PDF could not be printed: disk full');
      return null;
    });
    show(page());
    await instantUser().click(screen.getByRole('button', { name: SAVE_PDF_LABEL }));
    expect((await screen.findByRole('alert')).textContent).toBe(
      `${PDF_FAILED}the PDF could not be printed: disk full`,
    );
  });
});
