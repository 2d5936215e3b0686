import { afterEach, describe, expect, it, vi } from 'vitest';
import {
  PRINT_FRAME_ATTRIBUTE,
  buildPrintFrame,
  printPageBox,
  printPageRules,
} from '@/records/print-page-box';
import { deferred } from '@/testing/deferred';
import { installFakeHost, type FakeHost } from '@/testing/fake-host';

function pageBoxInDocument(): HTMLElement {
  const style = document.createElement('style');
  style.textContent = '.page-text { font-family: Roboto; letter-spacing: 0.00938em; }';
  document.head.appendChild(style);
  const box = document.createElement('div');
  box.style.width = '100mm';
  box.style.height = '50mm';
  box.innerHTML = '<p class="page-text" style="position: absolute; left: 10px; top: 20px">Ravi</p>';
  document.body.appendChild(box);
  return box;
}

let host: FakeHost | undefined;

afterEach(() => {
  document.head.innerHTML = '';
  document.body.innerHTML = '';
  host?.uninstall();
  host = undefined;
  vi.restoreAllMocks();
});

/** print() of every print frame made from now on. */
function printOfFrames(print: () => void): void {
  const append = document.body.appendChild.bind(document.body);
  vi.spyOn(document.body, 'appendChild').mockImplementation((node) => {
    const added = append(node);
    if (node instanceof HTMLIFrameElement) node.contentWindow!.print = print;
    return added;
  });
}

describe('the print frame', () => {
  it('holds a copy of the page box with the interface rules and the zero-margin page of its size', () => {
    const box = pageBoxInDocument();
    const frame = buildPrintFrame(box, { widthMm: 100, heightMm: 50 });
    const printed = frame.contentDocument!;

    expect(printed.compatMode).toBe('CSS1Compat');
    const rules = printed.querySelector('style')!.textContent!;
    expect(rules).toContain('letter-spacing: 0.00938em');
    expect(rules).toContain('@page { size: 100mm 50mm; margin: 0; }');
    expect(rules).toContain('print-color-adjust: exact');
    expect(printed.body.innerHTML).toBe(box.outerHTML);
    expect(printed.body.firstElementChild).not.toBe(box);
  });

  it('sits out of view and leaves the visible page as it was', () => {
    const box = pageBoxInDocument();
    const before = box.outerHTML;
    const frame = buildPrintFrame(box, { widthMm: 100, heightMm: 50 });
    expect(frame.style.position).toBe('fixed');
    expect(parseFloat(frame.style.left)).toBeLessThan(-10000);
    expect(box.outerHTML).toBe(before);
    expect(box.parentElement).toBe(document.body);
  });

  it('gives the top document print-only rules that show nothing but the frame, at the corner', () => {
    const box = pageBoxInDocument();
    buildPrintFrame(box, { widthMm: 100, heightMm: 50 });
    const rules = document.head.querySelector(`style[${PRINT_FRAME_ATTRIBUTE}]`)!.textContent!;
    expect(rules.startsWith('@media print {')).toBe(true);
    expect(rules).toContain('@page { size: 100mm 50mm; margin: 0; }');
    expect(rules).toMatch(
      /body > :not\(iframe\[data-print-frame\]\) \{ display: none !important; \}/,
    );
    // The frame's own copy of the interface rules leaves these out.
    const frame = document.querySelector('iframe')!;
    expect(frame.contentDocument!.querySelector('style')!.textContent).not.toContain(
      '@media print {\n  @page',
    );
  });

  it('replaces the frame of an earlier print', () => {
    const box = pageBoxInDocument();
    buildPrintFrame(box, { widthMm: 100, heightMm: 50 });
    buildPrintFrame(box, { widthMm: 100, heightMm: 50 });
    expect(document.querySelectorAll(`iframe[${PRINT_FRAME_ATTRIBUTE}]`)).toHaveLength(1);
    expect(document.querySelectorAll(`style[${PRINT_FRAME_ATTRIBUTE}]`)).toHaveLength(1);
  });

  it('prints only once the host has answered the paper size of the print', async () => {
    const answered = deferred<null>();
    host = installFakeHost(() => answered.promise);
    const box = pageBoxInDocument();
    const print = vi.fn();
    printOfFrames(print);

    const printing = printPageBox(box, { widthMm: 210, heightMm: 290 });
    await Promise.resolve();
    expect(host.calls).toEqual([
      { operation: 'plugin:print|set_paper_size', args: { widthMm: 210, heightMm: 290 } },
    ]);
    expect(print).not.toHaveBeenCalled();

    answered.resolve(null);
    await printing;
    expect(print).toHaveBeenCalledTimes(1);
  });

  it('does not print when the host refuses the paper', async () => {
    host = installFakeHost(() => {
      throw new Error('invalid args for command plugin:print|set_paper_size');
    });
    const print = vi.fn();
    printOfFrames(print);
    await expect(
      printPageBox(pageBoxInDocument(), { widthMm: 210, heightMm: 290 }),
    ).rejects.toThrow('invalid args for command plugin:print|set_paper_size');
    expect(print).not.toHaveBeenCalled();
  });

  describe('where the host prints the page', () => {
    function hostThatPrints(printPage: () => unknown): FakeHost {
      const fake = installFakeHost((operation) =>
        operation === 'plugin:print|print_page' ? printPage() : null,
      );
      window.__TESSALY__!.printing = 'host';
      return fake;
    }

    it('asks the host to print after the paper, and never calls the frame print()', async () => {
      host = hostThatPrints(() => true);
      const print = vi.fn();
      printOfFrames(print);
      await printPageBox(pageBoxInDocument(), { widthMm: 210, heightMm: 290 });
      expect(host.calls).toEqual([
        { operation: 'plugin:print|set_paper_size', args: { widthMm: 210, heightMm: 290 } },
        { operation: 'plugin:print|print_page', args: {} },
      ]);
      expect(print).not.toHaveBeenCalled();
    });

    it("resolves when the operator cancels and rejects with the host's message when printing fails", async () => {
      host = hostThatPrints(() => false);
      await expect(
        printPageBox(pageBoxInDocument(), { widthMm: 100, heightMm: 50 }),
      ).resolves.toBeUndefined();
      host.answer((operation) => {
        if (operation === 'plugin:print|print_page') throw new Error('The printer is offline.');
        return null;
      });
      await expect(
        printPageBox(pageBoxInDocument(), { widthMm: 100, heightMm: 50 }),
      ).rejects.toThrow('The printer is offline.');
    });
  });
});

describe('printPageRules', () => {
  it('makes the document exactly one page and keeps page sizes with fractions', () => {
    const rules = printPageRules({ widthMm: 210.5, heightMm: 290 });
    expect(rules).toContain('size: 210.5mm 290mm');
    expect(rules).toMatch(/html, body \{[^}]*width: 210.5mm; height: 290mm; overflow: hidden/);
  });
});
