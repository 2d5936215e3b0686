// Drives the page of the window's test build through WebKitGTK's WebDriver the way a user does:
// finds fields by their labels and buttons and links by their captions, types and clicks.
import { waitFor } from './wait';
import { command, ELEMENT, type Driver, type Session } from './webdriver';

const CONTROL = '\uE009';

/** An XPath string literal for any text. */
function literal(text: string): string {
  if (!text.includes("'")) return `'${text}'`;
  return `concat('${text.split("'").join(`', "'", '`)}')`;
}

export class JourneyPage {
  private readonly base: string;

  constructor(
    driver: Driver,
    readonly session: Session,
  ) {
    this.base = `${driver.url}/session/${session.id}`;
  }

  /** The first displayed element matching the XPath, once there is one. */
  async find(xpath: string, what = xpath): Promise<string> {
    return waitFor(what, async () => {
      const found = await command<Array<Record<string, string>>>('POST', `${this.base}/elements`, {
        using: 'xpath',
        value: xpath,
      });
      for (const element of found) {
        const id = element[ELEMENT];
        if (
          await command<boolean>('GET', `${this.base}/element/${id}/displayed`).catch(() => false)
        )
          return id;
      }
      return undefined;
    });
  }

  async clickXpath(xpath: string, what?: string): Promise<void> {
    const id = await this.find(xpath, what);
    await waitFor(
      `${what ?? xpath} enabled`,
      async () =>
        (await command<boolean>('GET', `${this.base}/element/${id}/enabled`)) || undefined,
    );
    await command('POST', `${this.base}/element/${id}/click`, {});
  }

  /** A button by its caption as written in the page (shown in capitals or not). */
  clickButton(caption: string): Promise<void> {
    return this.clickXpath(
      `//button[normalize-space()=${literal(caption)} or @aria-label=${literal(caption)}]`,
      `button ${caption}`,
    );
  }

  clickLink(caption: string): Promise<void> {
    return this.clickXpath(
      `//a[normalize-space()=${literal(caption)} or @aria-label=${literal(caption)}]`,
      `link ${caption}`,
    );
  }

  /** The field whose label reads `label` (the nth such field, from 0), once it shows. */
  findField(label: string, nth = 0): Promise<string> {
    return this.find(
      `(//input[@id=//label[normalize-space()=${literal(label)}]/@for])[${nth + 1}]`,
      `field ${label}`,
    );
  }

  /** Replaces the text of the field whose label reads `label` (the nth such field, from 0). */
  async fill(label: string, text: string, nth = 0): Promise<void> {
    const id = await this.findField(label, nth);
    // Select all and type over it, as a user would: the page only hears about keys it receives,
    // and a field emptied on the way would be a step the user never took. Modifiers are let go
    // at the end of each command.
    await command('POST', `${this.base}/element/${id}/value`, { text: `${CONTROL}a` });
    await command('POST', `${this.base}/element/${id}/value`, { text });
  }

  /** Waits until the page's path is `path` (text or pattern). */
  waitForPath(path: string | RegExp): Promise<string> {
    return waitFor(`the path ${String(path)}`, async () => {
      const current = await this.session.execute<string>('return location.pathname');
      const matches = typeof path === 'string' ? current === path : path.test(current);
      return matches ? current : undefined;
    });
  }

  /** Waits for the text to show somewhere in the page. */
  async waitForText(text: string): Promise<void> {
    await this.waitForScript(
      `the text "${text}"`,
      `return [...document.body.querySelectorAll('*')].some((element) =>
         [...element.childNodes].some((node) => node.nodeType === Node.TEXT_NODE && node.textContent.trim() === arguments[0])
         && element.getClientRects().length > 0);`,
      [text],
    );
  }

  /** A PNG of the window's page, for looking at a failed step. */
  async screenshot(): Promise<Buffer> {
    return Buffer.from(await command<string>('GET', `${this.base}/screenshot`), 'base64');
  }

  async waitForScript<T>(what: string, script: string, args: unknown[] = []): Promise<T> {
    return waitFor(what, async () => {
      const value = await this.session.execute<T | null>(script, args);
      return value === null || value === false ? undefined : value;
    });
  }
}
