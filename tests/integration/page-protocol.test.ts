// The page's side of the page protocol (host/shell/js), run as the host adds it to a page:
// script_api.js with a transport, over a stand-in for the web view's channel. The WebView2
// transport numbers its calls and takes the answers in whatever order they come; every transport
// hands script_api.js the host's answer text, {"ok", "value" | "message"}, which it settles.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { runInNewContext } from 'node:vm';
import { describe, expect, it } from 'vitest';
import { repoRoot } from '../support/services';

/** A script of host/shell/js as the host embeds it: its closing semicolon dropped. */
const js = (name: string) =>
  readFileSync(join(repoRoot, 'host/shell/js', `${name}.js`), 'utf8').replace(/;\s*$/, '');

interface PageApi {
  printing: string;
  invoke(operation: string, args?: unknown): Promise<unknown>;
}

/** Runs the script API with `transport` (its source and arguments) in a fresh page stand-in. */
function pageWith(
  transport: string,
  transportArgs: string,
  window: Record<string, unknown>,
  printing = 'page',
) {
  Object.assign(window, { addEventListener: () => undefined });
  const source = `(${js('script_api')})("main", {}, (${js(transport)})(${transportArgs}), "${printing}");`;
  runInNewContext(source, { window, console: window.console ?? console });
  return window.__TESSALY__ as PageApi;
}

describe('the WebView2 transport', () => {
  function webview() {
    const posted: Array<{ id: number; operation: string; args: unknown }> = [];
    let listener: ((event: { data: unknown }) => void) | undefined;
    const channel = {
      postMessage: (text: string) => posted.push(JSON.parse(text)),
      addEventListener: (type: string, handler: typeof listener) => {
        if (type === 'message') listener = handler;
      },
    };
    const answer = (text: string) => listener!({ data: text });
    return { window: { chrome: { webview: channel } }, posted, answer };
  }

  it('numbers each call and settles each with the answer of its number, in any order', async () => {
    const host = webview();
    const api = pageWith('transport_web_message', '', host.window);
    const load = api.invoke('plugin:sql|load', { db: 'sqlite:a.db' });
    const maximized = api.invoke('plugin:window|is_maximized', { label: 'main' });
    const refused = api.invoke('plugin:fs|read_file');
    expect(host.posted).toEqual([
      { id: 1, operation: 'plugin:sql|load', args: { db: 'sqlite:a.db' } },
      { id: 2, operation: 'plugin:window|is_maximized', args: { label: 'main' } },
      { id: 3, operation: 'plugin:fs|read_file', args: {} },
    ]);

    host.answer('{"id":3,"ok":false,"message":"Command plugin:fs|read_file not allowed by ACL"}');
    host.answer('not an answer');
    host.answer('{"id":99,"ok":true,"value":1}');
    host.answer('{"id":2,"ok":true,"value":false}');
    host.answer('{"id":1,"ok":true,"value":"sqlite:a.db"}');

    await expect(load).resolves.toBe('sqlite:a.db');
    await expect(maximized).resolves.toBe(false);
    await expect(refused).rejects.toThrow('Command plugin:fs|read_file not allowed by ACL');
  });

  it('has window.print() ask the host to print where the host prints, and leaves it alone elsewhere', async () => {
    const host = webview();
    const ownPrint = () => 'the web view prints';
    const logged: unknown[] = [];
    Object.assign(host.window, {
      print: ownPrint,
      console: { error: (e: unknown) => logged.push(e) },
    });
    const api = pageWith('transport_web_message', '', host.window, 'host');
    expect(api.printing).toBe('host');
    (host.window as unknown as { print: () => void }).print();
    expect(host.posted).toEqual([{ id: 1, operation: 'plugin:print|print_page', args: {} }]);
    host.answer('{"id":1,"ok":false,"message":"The printer is offline."}');
    await new Promise((settled) => setTimeout(settled, 0));
    expect(logged.map(String)).toEqual(['Error: The printer is offline.']);

    const other = webview();
    Object.assign(other.window, { print: ownPrint });
    expect(pageWith('transport_web_message', '', other.window).printing).toBe('page');
    expect((other.window as unknown as { print: () => string }).print).toBe(ownPrint);
    expect(other.posted).toEqual([]);
  });

  it('rejects arguments that are not JSON without sending them', async () => {
    const host = webview();
    const api = pageWith('transport_web_message', '', host.window);
    const cyclic: Record<string, unknown> = {};
    cyclic.self = cyclic;
    await expect(api.invoke('greet', cyclic)).rejects.toThrow();
    expect(host.posted).toEqual([]);
  });
});

describe('the WebKitGTK transport', () => {
  it('sends the message text and settles with the answer text of the reply', async () => {
    const sent: string[] = [];
    const answers = [
      '{"ok":true,"value":[1,5]}',
      '{"ok":false,"message":"the window has been closed"}',
    ];
    const window = {
      webkit: {
        messageHandlers: {
          tessaly: {
            postMessage: (text: string) => {
              sent.push(text);
              return Promise.resolve(answers.shift());
            },
          },
        },
      },
    };
    const api = pageWith('transport_script_message', '"tessaly"', window);
    await expect(api.invoke('plugin:sql|execute', { db: 'sqlite:a.db' })).resolves.toEqual([1, 5]);
    await expect(api.invoke('plugin:window|maximize', { label: 'main' })).rejects.toThrow(
      'the window has been closed',
    );
    expect(sent.map((text) => JSON.parse(text))).toEqual([
      { operation: 'plugin:sql|execute', args: { db: 'sqlite:a.db' } },
      { operation: 'plugin:window|maximize', args: { label: 'main' } },
    ]);
  });
});
