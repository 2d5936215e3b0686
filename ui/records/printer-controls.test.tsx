import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { cleanup, screen, waitFor } from '@testing-library/react';
import { instantUser } from '@/testing/instant-user';
import { renderWithProviders } from '@/testing/render-with-providers';
import { newComponent, newPage } from '@/designer/print-config';
import { RecordScreen } from '@/records/record-screen';
import {
  DEFAULT_PRINTER_SETTINGS,
  OFFSET_OUT_OF_RANGE,
  SCALE_OUT_OF_RANGE,
  type PrinterSettings,
} from '@/records/printer-settings';
import { CORRECTION_LAYER_ATTRIBUTE } from '@/records/printer-adjustment';
import { PRINT_FILL_LABEL } from '@/records/printer-controls';
import {
  LANDED_DOWN_LABEL,
  LANDED_RIGHT_LABEL,
  SAVE_CORRECTION_LABEL,
  SCALE_LABEL,
  emptyFieldText,
} from '@/records/calibration-dialog';

vi.mock('@/designer/print-config', async (importOriginal) => ({
  ...(await importOriginal<typeof import('@/designer/print-config')>()),
  getPrintConfig: vi.fn(),
  getPrintComponents: vi.fn(),
}));
vi.mock('@/records/record-tables', async (importOriginal) => ({
  ...(await importOriginal<typeof import('@/records/record-tables')>()),
  getRecord: vi.fn(),
}));
vi.mock('@/records/printer-settings', async (importOriginal) => ({
  ...(await importOriginal<typeof import('@/records/printer-settings')>()),
  readPrinterSettings: vi.fn(),
  savePrinterSettings: vi.fn(),
}));
vi.mock('@/records/print-page-box', async (importOriginal) => ({
  ...(await importOriginal<typeof import('@/records/print-page-box')>()),
  printPageBox: vi.fn(),
}));

const config = vi.mocked(await import('@/designer/print-config'));
const tables = vi.mocked(await import('@/records/record-tables'));
const printer = vi.mocked(await import('@/records/printer-settings'));
const printing = vi.mocked(await import('@/records/print-page-box'));

const CONFIG_ID = 'Cfg00000000000000001';

function openScreen() {
  return renderWithProviders(<RecordScreen />, {
    route: `/prnt/${CONFIG_ID}/n/save`,
    path: '/prnt/:c/:id/save',
  });
}

/** What the last print did to a copy of the page box. */
function lastPrintedCopy(): HTMLElement {
  const [boxes, , adjust] = printing.printPageBox.mock.calls.at(-1)!;
  const copy = (boxes as HTMLElement).cloneNode(true) as HTMLElement;
  adjust?.(copy);
  return copy;
}

const stored = (fields: Partial<PrinterSettings>) => ({ ...DEFAULT_PRINTER_SETTINGS, ...fields });

beforeEach(() => {
  config.getPrintConfig.mockResolvedValue({
    ...newPage(),
    id: CONFIG_ID,
    configName: 'चालान SELECT 2',
    w: 100,
    h: 50,
  });
  config.getPrintComponents.mockResolvedValue([
    { ...newComponent(), cname: 'Party', label: 'party' },
  ]);
  tables.getRecord.mockResolvedValue(undefined);
  printer.readPrinterSettings.mockResolvedValue(stored({}));
  printer.savePrinterSettings.mockResolvedValue(undefined);
});

afterEach(() => {
  cleanup();
  vi.clearAllMocks();
});

describe('the record screen with the printer settings', () => {
  it('shows the stored correction and prints with it, leaving the preview as designed', async () => {
    printer.readPrinterSettings.mockResolvedValue(stored({ offsetXMm: 1.5, offsetYMm: 0.5 }));
    openScreen();
    expect(await screen.findByText('Printer correction: +1.5 mm right, -0.5 mm up')).toBeTruthy();
    await instantUser().click(screen.getByRole('button', { name: 'PRINT' }));

    const copy = lastPrintedCopy();
    const layer = copy.querySelector<HTMLElement>(`[${CORRECTION_LAYER_ATTRIBUTE}]`)!;
    expect(layer.style.transform).toBe('translate(1.5mm, 0.5mm) scale(1)');
    expect(layer.querySelectorAll('[data-testid=page-text]')).toHaveLength(1);
    expect(
      screen.getByTestId('page-box').querySelector(`[${CORRECTION_LAYER_ATTRIBUTE}]`),
    ).toBeNull();
  });

  it('shows no correction line without one and keeps the fill switch per configuration', async () => {
    const user = instantUser();
    openScreen();
    const fill = await screen.findByRole('switch', { name: PRINT_FILL_LABEL });
    await waitFor(() => expect(printer.readPrinterSettings).toHaveBeenCalledWith(CONFIG_ID));
    expect(screen.queryByText(/Printer correction/)).toBeNull();
    expect((fill as HTMLInputElement).checked).toBe(true);

    await user.click(fill);
    expect(printer.savePrinterSettings).toHaveBeenCalledWith(
      CONFIG_ID,
      stored({ printFill: false }),
    );
    await waitFor(() => expect((fill as HTMLInputElement).checked).toBe(false));
    await user.click(screen.getByRole('button', { name: 'PRINT' }));
    const copy = lastPrintedCopy();
    expect(copy.style.backgroundColor).toBe('transparent');
    expect(copy.style.borderColor).toBe('transparent');
    // The border keeps its width, so the values keep their place.
    expect(copy.style.borderWidth).toBe('1px');
  });

  it('keeps the switch as it was when storing fails, and says why', async () => {
    printer.savePrinterSettings.mockRejectedValue(new Error('database is locked'));
    openScreen();
    const fill = await screen.findByRole('switch', { name: PRINT_FILL_LABEL });
    await instantUser().click(fill);
    expect((await screen.findByRole('alert')).textContent).toBe('database is locked');
    expect((fill as HTMLInputElement).checked).toBe(true);
  });

  /** Opens the calibration dialog and types each text in place of the field's own. */
  async function calibrate(typed: Array<[string, string]>) {
    const user = instantUser();
    openScreen();
    await user.click(await screen.findByRole('button', { name: 'CALIBRATE' }));
    for (const [label, text] of typed) {
      await user.clear(screen.getByLabelText(label));
      if (text) await user.type(screen.getByLabelText(label), text);
    }
    await user.click(screen.getByRole('button', { name: SAVE_CORRECTION_LABEL }));
  }

  it('stores the opposite of where the marks landed', async () => {
    await calibrate([
      [LANDED_RIGHT_LABEL, '-2.0'],
      [LANDED_DOWN_LABEL, '1'],
    ]);
    expect(printer.savePrinterSettings).toHaveBeenCalledWith(
      CONFIG_ID,
      stored({ offsetXMm: 2, offsetYMm: -1 }),
    );
    expect(await screen.findByText('Printer correction: +2.0 mm right, +1.0 mm up')).toBeTruthy();
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('takes the measured scale and stores the scale that undoes it, shown as measured again', async () => {
    // The page is 100 x 50 mm, so its crosses sit 12 mm in: at 99 % that one lands 0.1 mm short.
    await calibrate([
      [LANDED_RIGHT_LABEL, '-0.1'],
      [LANDED_DOWN_LABEL, '-0.1'],
      [SCALE_LABEL, '99'],
    ]);
    expect(printer.savePrinterSettings).toHaveBeenCalledWith(
      CONFIG_ID,
      stored({ scalePercent: 101.0101 }),
    );
    expect(
      await screen.findByText('Printer correction: 0.0 mm right, 0.0 mm up, scale 101.0 %'),
    ).toBeTruthy();
    await instantUser().click(screen.getByRole('button', { name: 'CALIBRATE' }));
    expect(
      [LANDED_RIGHT_LABEL, LANDED_DOWN_LABEL, SCALE_LABEL].map(
        (label) => (screen.getByLabelText(label) as HTMLInputElement).value,
      ),
    ).toEqual(['-0.1', '-0.1', '99']);
  });

  it.each([
    [LANDED_RIGHT_LABEL, '20.5', OFFSET_OUT_OF_RANGE],
    [LANDED_DOWN_LABEL, '1.25', OFFSET_OUT_OF_RANGE],
    [LANDED_DOWN_LABEL, 'two', OFFSET_OUT_OF_RANGE],
    [SCALE_LABEL, '110', SCALE_OUT_OF_RANGE],
    [LANDED_RIGHT_LABEL, '', emptyFieldText(LANDED_RIGHT_LABEL)],
    [LANDED_DOWN_LABEL, '', emptyFieldText(LANDED_DOWN_LABEL)],
    [SCALE_LABEL, '', emptyFieldText(SCALE_LABEL)],
  ])('refuses %s of %j and stores nothing', async (label, typed, problem) => {
    await calibrate([[label, typed]]);
    expect((await screen.findByRole('alert')).textContent).toBe(problem);
    expect(printer.savePrinterSettings).not.toHaveBeenCalled();
    expect(screen.getByRole('dialog')).toBeTruthy();
  });
});
