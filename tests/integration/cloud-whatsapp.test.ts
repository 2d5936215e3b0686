// The one-time-code sender against the stand-in's WhatsApp sink.
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { startStandin, standinToken, type Standin } from '../support/services';
import { closedPortUrl, installCloudSettings, recordRequests } from './cloud-env';
import { expectedCodeMessage } from '@/testing/code-message-fixture';
import { sendCode, sendTemplate, WhatsAppSendError } from '@/cloud/whatsapp';

const PHONE_NUMBER_ID = '100000000000001';
let standin: Standin;
let recorder: ReturnType<typeof recordRequests>;

beforeAll(async () => {
  standin = await startStandin({ seed: null });
});
afterAll(async () => {
  await standin?.stop();
});
beforeEach(() => {
  installCloudSettings(standin.url, { whatsappPhoneNumberId: PHONE_NUMBER_ID });
  recorder = recordRequests();
});
afterEach(() => recorder.restore());

async function recordedMessages(): Promise<Array<Record<string, unknown>>> {
  const response = await fetch(standin.url + '/__standin/whatsapp/messages');
  return (await response.json()) as Array<Record<string, unknown>>;
}

describe('sendCode', () => {
  it('sends the template request with its keys in order, and the sink records the code twice', async () => {
    const recordedBefore = (await recordedMessages()).length;
    await expect(sendCode('9000000001', '493817')).resolves.toBeUndefined();

    const expected = expectedCodeMessage('919000000001', '493817');
    const [request] = recorder.sent;
    expect(request.url).toBe(`${standin.url}/v15.0/${PHONE_NUMBER_ID}/messages`);
    expect(request.headers).toEqual({
      'Content-Type': 'application/json',
      Authorization: `Bearer ${standinToken}`,
    });
    expect(JSON.parse(request.body)).toEqual(expected);
    expect(request.body).toBe(JSON.stringify(expected));

    const messages = await recordedMessages();
    expect(messages).toHaveLength(recordedBefore + 1);
    expect(messages.at(-1)).toMatchObject({
      phoneNumberId: PHONE_NUMBER_ID,
      to: '919000000001',
      template: 'crm_authentication',
      language: 'en_US',
      parameters: { body: ['493817'], button: ['493817'] },
    });
  });

  it('finishes normally with no connection', async () => {
    installCloudSettings(standin.url, { whatsappBaseUrl: await closedPortUrl() });
    await expect(sendCode('9000000001', '111111')).resolves.toBeUndefined();
    expect(recorder.sent).toHaveLength(1);
  });
});

describe('sendTemplate', () => {
  const code = [{ type: 'text' as const, text: '222222' }];

  it("returns the sink's answer for an accepted message", async () => {
    const result = await sendTemplate('9000000002', 'crm_authentication', code, code);
    expect(result).not.toBeInstanceOf(Error);
    expect(result).toMatchObject({ status: 200 });
  });

  it('returns the error for a wrong token, which the message does not show, and nothing is recorded', async () => {
    const wrongToken = 'wrong-token-7c2e9';
    installCloudSettings(standin.url, { whatsappAccessToken: wrongToken });
    const recordedBefore = (await recordedMessages()).length;
    const result = await sendTemplate('9000000003', 'crm_authentication', code, code);
    expect(result).toBeInstanceOf(WhatsAppSendError);
    expect((result as WhatsAppSendError).status).toBe(401);
    expect((result as WhatsAppSendError).message).not.toContain(wrongToken);
    expect(await recordedMessages()).toHaveLength(recordedBefore);
  });

  it('returns the error when the sink refuses the message', async () => {
    const result = await sendTemplate('9000000004', 'crm_authentication', [], code);
    expect(result).toBeInstanceOf(WhatsAppSendError);
    expect((result as WhatsAppSendError).status).toBe(400);
  });
});
