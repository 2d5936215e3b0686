import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeHost, type FakeHost } from '@/testing/fake-host';
import { jsonResponse, recordFetch } from '@/testing/recorded-fetch';
import { expectedCodeMessage } from '@/testing/code-message-fixture';
import {
  sendCode,
  sendTemplate,
  sendWhatsApp,
  WhatsAppSendError,
  type MessageTemplate,
} from '@/cloud/whatsapp';

const TOKEN = 'secret-token-5d1f';

let host: FakeHost;
beforeEach(() => {
  host = installFakeHost(() => null, {
    whatsappBaseUrl: 'http://graph.test',
    whatsappPhoneNumberId: '1234567890',
    whatsappAccessToken: TOKEN,
  });
});
afterEach(() => {
  vi.unstubAllGlobals();
  host.uninstall();
});

describe('sendCode', () => {
  it.each([
    { phoneNo: '9876543210', to: '919876543210' },
    { phoneNo: '919876543210', to: '91919876543210' },
    { phoneNo: '+44 20 7946', to: '91+44 20 7946' },
  ])('sends the code twice in the template to 91 + $phoneNo', async ({ phoneNo, to }) => {
    const requests = recordFetch(() => jsonResponse({ messages: [{ id: 'wamid.1' }] }));
    await expect(sendCode(phoneNo, '482913')).resolves.toBeUndefined();

    expect(requests).toHaveLength(1);
    const [request] = requests;
    expect(request.url).toBe('http://graph.test/v15.0/1234567890/messages');
    expect(request.method).toBe('POST');
    expect(Object.entries(request.headers)).toEqual([
      ['Content-Type', 'application/json'],
      ['Authorization', `Bearer ${TOKEN}`],
    ]);
    const expected = expectedCodeMessage(to, '482913');
    expect(JSON.parse(request.body)).toEqual(expected);
    expect(request.body).toBe(JSON.stringify(expected));
    expect(request.hasSignal).toBe(true);
  });

  it('finishes normally with no connection', async () => {
    recordFetch(() => Promise.reject(new TypeError('fetch failed')));
    await expect(sendCode('9876543210', '111111')).resolves.toBeUndefined();
  });
});

describe('sendWhatsApp', () => {
  const template: MessageTemplate = {
    name: 'crm_authentication',
    language: { code: 'en_US' },
    components: [
      { type: 'body', parameters: [{ type: 'text', text: '1' }] },
      { type: 'button', sub_type: 'url', index: 0, parameters: [{ type: 'text', text: '1' }] },
    ],
  };

  it('returns the answer of a 2xx status', async () => {
    recordFetch(() => jsonResponse({ messages: [{ id: 'wamid.7' }] }, 200));
    await expect(sendWhatsApp('9876543210', template)).resolves.toEqual({
      status: 200,
      data: { messages: [{ id: 'wamid.7' }] },
    });
  });

  it.each([
    {
      what: 'a refused token',
      answer: () => jsonResponse({ error: { message: `bad token ${TOKEN}` } }, 401),
      status: 401,
    },
    { what: 'a server error', answer: () => new Response('oops', { status: 500 }), status: 500 },
    {
      what: 'no connection',
      answer: () => Promise.reject(new TypeError(`connect failed for ${TOKEN}`)),
      status: undefined,
    },
    {
      what: 'no answer in time',
      answer: () => Promise.reject(new DOMException('The operation timed out.', 'TimeoutError')),
      status: undefined,
    },
  ])('returns the error on $what, never showing the token', async ({ answer, status }) => {
    recordFetch(answer);
    const result = await sendWhatsApp('9876543210', template);
    expect(result).toBeInstanceOf(WhatsAppSendError);
    const error = result as WhatsAppSendError;
    expect(error.status).toBe(status);
    expect(error.message).not.toContain(TOKEN);
    expect(JSON.stringify(error)).not.toContain(TOKEN);
  });

  it('refuses an empty phone number without sending anything', async () => {
    const requests = recordFetch();
    const result = await sendTemplate('', 'crm_authentication', [], []);
    expect(result).toBeInstanceOf(WhatsAppSendError);
    expect((result as Error).message).toBe('No phone number to send the message to');
    expect(requests).toHaveLength(0);
  });
});
