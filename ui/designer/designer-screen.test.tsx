import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, cleanup, fireEvent, screen, waitFor, within } from '@testing-library/react';
import { STALE_SAVE } from '@/storage/sharing-switch';
import { Link, Route, Routes } from 'react-router-dom';
import { instantUser } from '@/testing/instant-user';
import { renderWithProviders } from '@/testing/render-with-providers';
import {
  DesignerScreen,
  MISSING_CONFIG_TEXT,
  PAGE_SIZE_NEEDED_TEXT,
} from '@/designer/designer-screen';
import { PAGE_SIDE_RANGE_TEXT } from '@/designer/page-size';
import { NEGATIVE_WIDTH_TEXT, SIZE_TOO_SMALL_TEXT } from '@/designer/property-panel';
import {
  newComponent,
  newPage,
  type PrintComponent,
  type PrintConfig,
} from '@/designer/print-config';

const persistence = vi.hoisted(() => ({
  load4Edit: vi.fn(),
  savePrintConfig: vi.fn(),
}));

vi.mock('@/designer/print-config', async (importOriginal) => ({
  ...(await importOriginal<typeof import('@/designer/print-config')>()),
  ...persistence,
}));

afterEach(cleanup);

beforeEach(() => {
  persistence.load4Edit.mockReset().mockResolvedValue({ kind: 'new' });
  persistence.savePrintConfig.mockReset().mockResolvedValue(1);
});

function storedDesign(): { page: PrintConfig; comps: PrintComponent[] } {
  return {
    page: {
      ...newPage(),
      id: 'C'.repeat(20),
      configName: 'Invoice',
      configType: 'Bill',
      w: 150,
      h: 100,
    },
    comps: [
      { ...newComponent(), id: 'A'.repeat(20), cname: 'Party', content: 'ACME', x: 10, y: 20 },
      {
        ...newComponent(),
        id: 'B'.repeat(20),
        cname: 'Amount',
        content: '99',
        x: 30,
        y: 40,
        w: 80,
      },
      { ...newComponent(), id: 'D'.repeat(20), cname: 'Date', content: '1 May', x: 50, y: 60 },
    ],
  };
}

function openDesigner(id = 'n', from?: string) {
  return renderWithProviders(
    <Routes>
      <Route path="/conf/list" element={<Link to={`/conf/${id}/save`}>open the designer</Link>} />
      <Route path="/conf/:id/save" element={<DesignerScreen />} />
    </Routes>,
    { route: from ?? `/conf/${id}/save` },
  );
}

async function openStored(from?: string, pageFields: Partial<PrintConfig> = {}) {
  const design = storedDesign();
  persistence.load4Edit.mockResolvedValue({
    kind: 'stored',
    ...design,
    page: { ...design.page, ...pageFields },
  });
  openDesigner('C'.repeat(20), from);
  if (from) fireEvent.click(screen.getByRole('link', { name: 'open the designer' }));
  await screen.findByText('ACME', { selector: '[data-testid=page-text]' });
}

const pageTexts = () => screen.queryAllByTestId('page-text');
const panel = () => screen.getByRole('region', { name: 'Properties' });
const panelField = (label: string) => within(panel()).getByLabelText(label) as HTMLInputElement;

// Generous: typing through user-event is slow on a busy machine.
describe('DesignerScreen', () => {
  it('opens a new page at 210 × 290 mm with no components and no property panel', async () => {
    openDesigner('n');
    await waitFor(() => expect(persistence.load4Edit).toHaveBeenCalledWith('n'));
    const box = screen.getByTestId('page-box');
    expect([box.style.width, box.style.height]).toEqual(['210mm', '290mm']);
    expect((screen.getByLabelText('Name') as HTMLInputElement).value).toBe('');
    expect(pageTexts()).toHaveLength(0);
    expect(screen.queryByRole('region', { name: 'Properties' })).toBeNull();
  });

  it('shows a stored design and says so plainly when the id names none', async () => {
    await openStored();
    expect((screen.getByLabelText('Name') as HTMLInputElement).value).toBe('Invoice');
    expect((screen.getByLabelText('Width (mm)') as HTMLInputElement).value).toBe('150');
    expect(pageTexts().map((p) => [p.textContent, p.style.left, p.style.top])).toEqual([
      ['ACME', '10px', '20px'],
      ['99', '30px', '40px'],
      ['1 May', '50px', '60px'],
    ]);
    cleanup();
    persistence.load4Edit.mockResolvedValue({ kind: 'missing' });
    openDesigner('X'.repeat(20));
    expect((await screen.findByRole('alert')).textContent).toBe(MISSING_CONFIG_TEXT);
    expect(screen.queryByTestId('page-box')).toBeNull();
  });

  it.each([
    // field, text typed into the emptied field, page box style, its value after each step
    ['Width (mm)', '200', 'width', ['210mm', '200mm']],
    ['Width (mm)', '297.9', 'width', ['210mm', '297mm']],
    ['Height (mm)', 'A4', 'height', ['290mm', '290mm']],
  ])(
    'page %s emptied then typed %j shows the text and sizes the page by its parse',
    async (label, typed, side, sizes) => {
      const user = instantUser();
      openDesigner();
      const field = screen.getByLabelText(label) as HTMLInputElement;
      const size = () => screen.getByTestId('page-box').style[side as 'width' | 'height'];
      await user.clear(field);
      expect([field.value, size()]).toEqual(['', sizes[0]]);
      await user.type(field, typed);
      expect([field.value, size()]).toEqual([typed, sizes[1]]);
    },
  );

  const retype = (label: string, text: string) =>
    fireEvent.change(screen.getByLabelText(label), { target: { value: text } });

  it.each<[string, Partial<PrintConfig>, () => void]>([
    ['an emptied height', {}, () => retype('Height (mm)', '')],
    ['a height of 0', {}, () => retype('Height (mm)', '0')],
    ['a width typed as text', {}, () => retype('Width (mm)', 'wide')],
    ['a width stored empty by an earlier build', { w: null as unknown as number }, () => {}],
  ])('refuses to save a page with %s until it has a size', async (_, stored, spoil) => {
    const user = instantUser();
    await openStored(undefined, stored);
    spoil();
    await user.click(screen.getByRole('button', { name: 'SAVE CONFIG' }));
    const dialog = await screen.findByRole('dialog');
    await user.click(within(dialog).getByRole('button', { name: 'SAVE' }));
    expect(within(dialog).getByRole('alert').textContent).toBe(PAGE_SIZE_NEEDED_TEXT);
    expect(persistence.savePrintConfig).not.toHaveBeenCalled();

    await user.click(within(dialog).getByRole('button', { name: 'close' }));
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    retype('Width (mm)', '148');
    retype('Height (mm)', '105');
    await user.click(screen.getByRole('button', { name: 'SAVE CONFIG' }));
    const reopened = await screen.findByRole('dialog');
    expect(within(reopened).queryByRole('alert')).toBeNull();
    await user.click(within(reopened).getByRole('button', { name: 'SAVE' }));
    await waitFor(() => expect(persistence.savePrintConfig).toHaveBeenCalledTimes(1));
    expect(persistence.savePrintConfig.mock.calls[0][0]).toMatchObject({ w: 148, h: 105 });
  });

  it('adds copies of the pending component at the top-left corner and keeps its typed values', async () => {
    const user = instantUser();
    openDesigner();
    await user.click(screen.getByRole('button', { name: 'ADD' }));
    expect(screen.queryByRole('list', { name: 'Components' })).toBeNull();
    await user.clear(screen.getByLabelText('Name', { selector: 'input:not([value=""])' }));
    const [, nameField] = screen.getAllByLabelText('Name');
    await user.type(nameField, 'Party');
    await user.clear(screen.getByLabelText('Sample Value'));
    await user.type(screen.getByLabelText('Sample Value'), 'ACME');
    await user.click(screen.getByRole('button', { name: 'ADD' }));
    await user.click(screen.getByRole('button', { name: 'ADD' }));
    expect((screen.getAllByLabelText('Name')[1] as HTMLInputElement).value).toBe('Party');
    await user.click(screen.getByRole('button', { name: 'ADD' }));

    const items = within(screen.getByRole('list', { name: 'Components' })).getAllByRole('listitem');
    expect(items.map((li) => li.textContent)).toEqual(['PartyACME', 'PartyACME']);
    expect(
      pageTexts().map((p) => [p.style.left, p.style.top, p.style.width, p.style.fontSize]),
    ).toEqual([
      ['0px', '0px', '100px', '12px'],
      ['0px', '0px', '100px', '12px'],
    ]);
  });

  it('keeps the selection on its component when another is deleted, and clears it with that component', async () => {
    const user = instantUser();
    await openStored();
    await user.click(screen.getByText('99', { selector: '[data-testid=page-text]' }));
    expect(within(panel()).getByText('Amount')).toBeTruthy();
    await user.click(screen.getAllByRole('button', { name: 'delete' })[0]);
    expect(within(panel()).getByText('Amount')).toBeTruthy();
    const outlined = () => pageTexts().map((p) => p.style.border === '1px solid rgb(255, 0, 0)');
    expect(outlined()).toEqual([true, false]);

    await user.click(screen.getAllByRole('button', { name: 'delete' })[0]);
    expect(screen.queryByRole('region', { name: 'Properties' })).toBeNull();
    expect(outlined()).toEqual([false]);
  });

  it('applies Size as a decimal and Width as an integer as typed; Left and Top only display', async () => {
    const user = instantUser();
    await openStored();
    await user.click(screen.getByText('ACME', { selector: '[data-testid=page-text]' }));
    await user.clear(panelField('Size'));
    expect([panelField('Size').value, pageTexts()[0].style.fontSize]).toEqual(['', '12px']);
    await user.type(panelField('Size'), '11');
    expect([panelField('Size').value, pageTexts()[0].style.fontSize]).toEqual(['11', '11px']);
    await user.type(panelField('Size'), '.5');
    expect([panelField('Size').value, pageTexts()[0].style.fontSize]).toEqual(['11.5', '11.5px']);
    await user.clear(panelField('Width'));
    expect([panelField('Width').value, pageTexts()[0].style.width]).toEqual(['', '100px']);
    await user.type(panelField('Width'), '120.7');
    expect(panelField('Width').value).toBe('120.7');
    expect(pageTexts()[0].style.width).toBe('120px');
    fireEvent.blur(panelField('Width'));
    expect(panelField('Width').value).toBe('120.7');

    // Another selection shows that component's values, not the text typed for the first.
    await user.clear(panelField('Size'));
    await user.click(screen.getByText('1 May', { selector: '[data-testid=page-text]' }));
    expect([panelField('Size').value, panelField('Width').value]).toEqual(['12', '100']);
    await user.click(screen.getByText('ACME', { selector: '[data-testid=page-text]' }));
    expect([panelField('Size').value, panelField('Width').value]).toEqual(['11.5', '120']);

    await user.type(panelField('Left'), '55');
    expect(panelField('Left').value).toBe('10');
    expect(pageTexts()[0].style.left).toBe('10px');
  });

  it.each([
    ['Width (mm)', '21000', PAGE_SIDE_RANGE_TEXT],
    ['Width (mm)', '0', PAGE_SIDE_RANGE_TEXT],
    ['Height (mm)', '-5', PAGE_SIDE_RANGE_TEXT],
    ['Size', '0', SIZE_TOO_SMALL_TEXT],
    ['Size', '-3.5', SIZE_TOO_SMALL_TEXT],
    ['Width', '-20', NEGATIVE_WIDTH_TEXT],
  ])(
    'refuses %s of %j with a message beside it and keeps the last good value',
    async (label, typed, problem) => {
      await openStored();
      fireEvent.click(screen.getByText('ACME', { selector: '[data-testid=page-text]' }));
      const field = label.endsWith('(mm)') ? screen.getByLabelText(label) : panelField(label);
      const drawn = () => {
        const box = screen.getByTestId('page-box').style;
        const { fontSize, width } = pageTexts()[0].style;
        return [box.width, box.height, fontSize, width];
      };
      const before = drawn();
      fireEvent.change(field, { target: { value: typed } });
      expect((field as HTMLInputElement).value).toBe(typed);
      expect(screen.getByText(problem)).toBeTruthy();
      expect(drawn()).toEqual(before);
    },
  );

  it('takes the page sides at the limits of the paper, 1 and 10000 mm', async () => {
    await openStored();
    retype('Width (mm)', '10000');
    retype('Height (mm)', '1');
    const box = screen.getByTestId('page-box').style;
    expect([box.width, box.height]).toEqual(['10000mm', '1mm']);
    expect(screen.queryByText(PAGE_SIDE_RANGE_TEXT)).toBeNull();
  });

  it('drags only the selected component, by exactly the pointer movement, without clamping', async () => {
    await openStored();
    const [party] = pageTexts();
    fireEvent.mouseDown(party, { clientX: 300, clientY: 300 });
    fireEvent.mouseMove(document, { clientX: 400, clientY: 400 });
    fireEvent.mouseUp(document);
    expect([party.style.left, party.style.top]).toEqual(['10px', '20px']);

    fireEvent.click(party);
    fireEvent.mouseDown(party, { clientX: 300, clientY: 300 });
    fireEvent.mouseMove(document, { clientX: 250, clientY: 337.5 });
    expect(panelField('Left').value).toBe('-40');
    fireEvent.mouseMove(document, { clientX: 200, clientY: 290 });
    fireEvent.mouseUp(document);
    fireEvent.mouseMove(document, { clientX: 900, clientY: 900 });
    expect([pageTexts()[0].style.left, pageTexts()[0].style.top]).toEqual(['-90px', '10px']);
    expect([panelField('Left').value, panelField('Top').value]).toEqual(['-90', '10']);
  });

  it('saves the working copy through the dialog, which ignores Escape and clicks beside it, then goes back', async () => {
    const user = instantUser();
    await openStored('/conf/list');
    await user.click(screen.getByRole('button', { name: 'SAVE CONFIG' }));
    const dialog = await screen.findByRole('dialog');
    await user.keyboard('{Escape}');
    fireEvent.click(document.querySelector('.MuiBackdrop-root')!);
    expect(screen.getByRole('dialog')).toBeTruthy();
    const type = within(dialog).getByLabelText('Type');
    await user.clear(type);
    await user.type(type, 'Receipt');
    await user.type(within(dialog).getByLabelText('Name'), ' 2');
    expect((screen.getAllByLabelText('Name')[0] as HTMLInputElement).value).toBe('Invoice 2');

    await user.click(within(dialog).getByRole('button', { name: 'SAVE' }));
    const [page, comps] = persistence.savePrintConfig.mock.calls[0];
    expect(page).toMatchObject({
      id: 'C'.repeat(20),
      configType: 'Receipt',
      configName: 'Invoice 2',
    });
    expect(comps.map((c: PrintComponent) => c.cname)).toEqual(['Party', 'Amount', 'Date']);
    expect(await screen.findByRole('link', { name: 'open the designer' })).toBeTruthy();
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('saves a new page under the id it was opened with, after a failed save and an undo too', async () => {
    const user = instantUser();
    persistence.savePrintConfig.mockRejectedValueOnce(new Error('disk I/O error'));
    openDesigner('n');
    await waitFor(() => expect(persistence.load4Edit).toHaveBeenCalledWith('n'));
    retype('Name', 'Challan 2024');
    await user.click(screen.getByRole('button', { name: 'SAVE CONFIG' }));
    const save = within(await screen.findByRole('dialog')).getByRole('button', { name: 'SAVE' });
    await user.click(save);
    await waitFor(() => expect((save as HTMLButtonElement).disabled).toBe(false));
    await user.click(screen.getByRole('button', { name: 'close' }));
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    await user.keyboard('{Control>}z{/Control}');
    expect((screen.getByLabelText('Name') as HTMLInputElement).value).toBe('');
    await user.click(screen.getByRole('button', { name: 'SAVE CONFIG' }));
    await user.click(
      within(await screen.findByRole('dialog')).getByRole('button', { name: 'SAVE' }),
    );
    await waitFor(() => expect(persistence.savePrintConfig).toHaveBeenCalledTimes(2));

    const [[first], [second]] = persistence.savePrintConfig.mock.calls;
    expect(first.id).toMatch(/^[A-Za-z0-9]{20}$/);
    expect([first.configName, second.configName]).toEqual(['Challan 2024', '']);
    expect(second.id).toBe(first.id);
  });

  it('says so in the dialog when another desk changed the design while it was open here', async () => {
    const user = instantUser();
    persistence.savePrintConfig.mockRejectedValueOnce(new Error(STALE_SAVE));
    await openStored();
    await user.click(screen.getByRole('button', { name: 'SAVE CONFIG' }));
    const dialog = await screen.findByRole('dialog');
    await user.click(within(dialog).getByRole('button', { name: 'SAVE' }));
    expect(await within(dialog).findByText(STALE_SAVE)).toBeTruthy();
  });

  it('keeps the dialog open and SAVE usable after a failed save, disabling it while one runs', async () => {
    const user = instantUser();
    let finish!: (count: number) => void;
    persistence.savePrintConfig.mockRejectedValueOnce(new Error('disk I/O error'));
    persistence.savePrintConfig.mockImplementationOnce(
      () => new Promise<number>((r) => (finish = r)),
    );
    await openStored();
    await user.click(screen.getByRole('button', { name: 'SAVE CONFIG' }));
    const save = within(await screen.findByRole('dialog')).getByRole('button', { name: 'SAVE' });
    await user.click(save);
    await waitFor(() => expect((save as HTMLButtonElement).disabled).toBe(false));
    expect(screen.getByRole('dialog')).toBeTruthy();
    expect(pageTexts()).toHaveLength(3);

    await user.click(save);
    expect((save as HTMLButtonElement).disabled).toBe(true);
    await act(async () => finish(0));
    expect((save as HTMLButtonElement).disabled).toBe(false);
    expect(screen.getByRole('dialog')).toBeTruthy();
    expect(persistence.savePrintConfig).toHaveBeenCalledTimes(2);

    await user.click(screen.getByRole('button', { name: 'close' }));
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
  });
});
