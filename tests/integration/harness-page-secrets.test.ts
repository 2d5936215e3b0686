// The harness's documents carry the interface settings but not the WhatsApp access token: a
// document is served to whoever asks the loopback port, token or not. The page still reads the
// token from its settings (the chromium tests send one-time codes with it); it comes from an
// endpoint that, like the bridge, wants the harness token.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { settingsFor, startHarness, type Harness } from '../support/services';

const SECRET = 'EAAG-access-token-मुख्य-42';
let harness: Harness;

beforeAll(async () => {
  harness = await startHarness({
    settings: settingsFor('http://127.0.0.1:47810', { whatsappAccessToken: SECRET }),
  });
});
afterAll(async () => {
  await harness?.stop();
});

describe('the access token in the harness page', () => {
  it('is in no document the harness serves', async () => {
    for (const path of ['/', '/index.html', '/usr/0/signin', '/prnt/Fld2/n/save']) {
      const html = await (await fetch(harness.url + path)).text();
      expect(html, path).toContain('__TESSALY__');
      expect(html, path).toContain(settingsFor('http://127.0.0.1:47810').whatsappPhoneNumberId);
      expect(html, path).not.toContain(SECRET);
      expect(html, path).not.toContain(encodeURIComponent(SECRET));
    }
  });

  it('is answered with the harness token only', async () => {
    const url = harness.url + '/__tessaly/secret-settings';
    expect((await fetch(url)).status).toBe(403);
    expect((await fetch(url, { headers: { 'X-Tessaly-Token': 'not-the-token' } })).status).toBe(
      403,
    );
    const answer = await fetch(url, { headers: { 'X-Tessaly-Token': harness.token } });
    expect(answer.headers.get('cache-control')).toBe('no-store');
    expect(await answer.json()).toEqual({ whatsappAccessToken: SECRET });
  });
});
