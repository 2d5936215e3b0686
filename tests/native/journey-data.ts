// What the operator of the journey tests types and expects, in chromium and in the real window.

export const DEMO_PHONE = '9000000001';
export const DEMO_PASSWORD = 'demo1234';
export const DEMO_COMPANY_NAME = 'Tessaly Demo Printers';

export const PAGE = { name: 'Delivery Note', type: 'Note', widthMm: 148, heightMm: 105 };
/** The page name as the dashboard's card shows it. */
export const PAGE_CARD_TITLE = 'DELIVERY NOTE';

export const FIELDS = [
  { name: 'Customer', sample: 'Sample Customer' },
  { name: 'Town', sample: 'Sample Town' },
  { name: 'Amount', sample: '999' },
];

export const RECORDS: Array<Record<string, string>> = [
  { Customer: 'Meera Textiles', Town: 'Pune', Amount: '1500' },
  { Customer: 'Kiran Hardware', Town: 'Nashik', Amount: '320' },
];
/** The record the journey searches for and prints, and the one that must not be printed. */
export const [OTHER_RECORD, WANTED_RECORD] = RECORDS;

/** One print() of a print frame: the frame's body and the paper size the page asked for. */
export interface PrintedFrame {
  html: string;
  page: unknown;
}

/**
 * A script for every page: each frame's print() is recorded in window.__journeyPrinted instead
 * of opening the print dialog, with the paper the page last asked the host for
 * (plugin:print|set_paper_size). It runs before the script API in chromium (an init script) and
 * after it in the window (the test build's page script), so it wraps the API's invoke whenever
 * the API is set.
 */
export const RECORD_PRINTS_SCRIPT = `(() => {
  const printed = (window.__journeyPrinted = []);
  let paper;
  const watch = (api) => {
    if (!api || api.__journeyWatched) return api;
    const invoke = api.invoke;
    api.invoke = (operation, args) => {
      if (operation === 'plugin:print|set_paper_size') paper = args;
      return invoke(operation, args);
    };
    api.__journeyWatched = true;
    return api;
  };
  let api = watch(window.__TESSALY__);
  Object.defineProperty(window, '__TESSALY__', {
    configurable: true,
    get: () => api,
    set: (value) => { api = watch(value); },
  });
  const getter = Object.getOwnPropertyDescriptor(HTMLIFrameElement.prototype, 'contentWindow').get;
  Object.defineProperty(HTMLIFrameElement.prototype, 'contentWindow', {
    configurable: true,
    get() {
      const frameWindow = getter.call(this);
      if (frameWindow) frameWindow.print = () => printed.push({ html: frameWindow.document.body.innerHTML, page: paper });
      return frameWindow;
    },
  });
})();`;

/** Checks that exactly the wanted record was printed, on paper of the page's size. */
export function printedRecordProblems(printed: PrintedFrame[]): string[] {
  const problems: string[] = [];
  if (printed.length !== 1) problems.push(`printed ${printed.length} times`);
  const [first] = printed;
  if (!first) return problems;
  const page = first.page as { widthMm?: number; heightMm?: number } | undefined;
  if (page?.widthMm !== PAGE.widthMm || page?.heightMm !== PAGE.heightMm)
    problems.push(`paper ${JSON.stringify(page)}`);
  for (const value of Object.values(WANTED_RECORD))
    if (!first.html.includes(value)) problems.push(`missing ${value}`);
  if (first.html.includes(OTHER_RECORD.Customer)) problems.push(`holds ${OTHER_RECORD.Customer}`);
  return problems;
}
