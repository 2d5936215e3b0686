// The WhatsApp sink of the stand-in: bearer token, message shape, and reading codes back.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startStandin, standinToken, type Standin } from '../tests/support/services';
import { expectedCodeMessage } from '../ui/testing/code-message-fixture';
import { post } from './standin-client';

let standin: Standin;

beforeAll(async () => {
  standin = await startStandin({ seed: null });
});
afterAll(async () => {
  await standin?.stop();
});

// A one-time-code message as the interface sends it, to a stored number.
const codeMessage = (phoneNo: string, code: string) => expectedCodeMessage(`91${phoneNo}`, code);

const send = (body: unknown, authorization?: string) =>
  post(
    `${standin.url}/v15.0/100000000000001/messages`,
    body,
    authorization ? { Authorization: authorization } : {},
  );

async function recorded(): Promise<any[]> {
  const res = await fetch(`${standin.url}/__standin/whatsapp/messages`);
  expect(res.status).toBe(200);
  return res.json();
}

describe('sending', () => {
  it('refuses a missing or wrong token without recording anything', async () => {
    for (const authorization of [
      undefined,
      'Bearer wrong-token',
      `Bearer ${standinToken}x`,
      standinToken,
    ]) {
      const answer = await send(codeMessage('9000000001', '11111'), authorization);
      expect(answer.status, String(authorization)).toBe(401);
      expect(answer.body.error.status).toBe('UNAUTHENTICATED');
      expect(JSON.stringify(answer.body)).not.toContain(standinToken);
    }
    expect(await recorded()).toEqual([]);
  });

  it('refuses a body of the wrong shape with 400', async () => {
    const wrongType = { ...codeMessage('9000000001', '11111'), type: 'text' };
    const noButtonIndex = codeMessage('9000000001', '11111');
    delete (noButtonIndex.template.components[1] as { index?: number }).index;
    for (const body of [wrongType, noButtonIndex, '{"messaging_product":']) {
      const answer = await send(body, `Bearer ${standinToken}`);
      expect(answer.status, JSON.stringify(body)).toBe(400);
      expect(answer.body.error.message).toEqual(expect.any(String));
    }
    expect(await recorded()).toEqual([]);
  });

  it('accepts a template message like the Cloud API and records it for reading back', async () => {
    const first = await send(codeMessage('9000000001', '12345'), `Bearer ${standinToken}`);
    expect(first.status).toBe(200);
    expect(first.body).toEqual({
      messaging_product: 'whatsapp',
      contacts: [{ input: '919000000001', wa_id: '919000000001' }],
      messages: [{ id: expect.stringMatching(/^wamid\./) }],
    });
    await send(codeMessage('9000000002', '20001'), `Bearer ${standinToken}`);

    const messages = await recorded();
    expect(messages).toHaveLength(2);
    expect(messages[0]).toMatchObject({
      id: first.body.messages[0].id,
      phoneNumberId: '100000000000001',
      to: '919000000001',
      template: 'crm_authentication',
      language: 'en_US',
      parameters: { body: ['12345'], button: ['12345'] },
    });
    expect(Date.parse(messages[0].time)).not.toBeNaN();
    expect(messages.at(-1).parameters.body[0]).toBe('20001');
  });

  it('shows the messages on the operator page, escaped', async () => {
    await send(codeMessage('9000000003', '<b>x</b>'), `Bearer ${standinToken}`);
    const res = await fetch(`${standin.url}/__standin/`);
    expect(res.headers.get('content-type')).toContain('text/html');
    const page = await res.text();
    expect(page).toContain('&lt;b&gt;x&lt;/b&gt;');
    expect(page).not.toContain('<b>x</b>');
    expect(page).toContain('919000000001');
  });
});
