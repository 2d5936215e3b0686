// The stand-in as a process: its command line, its data file across restarts, and its seed.
import { afterEach, describe, expect, it } from 'vitest';
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createInterface } from 'node:readline';
import { standinBin } from '../tests/support/services';
import { post } from './standin-client';

const folders: string[] = [];
afterEach(() => {
  for (const folder of folders.splice(0)) rmSync(folder, { recursive: true, force: true });
});

function tempFolder(): string {
  const folder = mkdtempSync(join(tmpdir(), 'tessaly-standin-process-'));
  folders.push(folder);
  return folder;
}

interface Run {
  url: string;
  stop(): Promise<number | null>;
}

/** Starts the stand-in and waits for its ready line. */
function start(args: string[], env: Record<string, string> = {}): Promise<Run> {
  const child = spawn(standinBin, args, {
    stdio: ['ignore', 'pipe', 'pipe'],
    env: { ...process.env, ...env },
  });
  const exited = new Promise<number | null>((resolve) =>
    child.once('exit', (code) => resolve(code)),
  );
  return new Promise((resolve, reject) => {
    let stderr = '';
    child.stderr.on('data', (d) => (stderr += String(d)));
    createInterface({ input: child.stdout }).once('line', (line) =>
      resolve({
        url: JSON.parse(line).url,
        stop: () => {
          child.kill('SIGTERM');
          return exited;
        },
      }),
    );
    exited.then((code) => reject(new Error(`exited with ${code}: ${stderr}`)));
  });
}

/** Runs the stand-in expecting it to refuse to start; answers its exit status and stderr. */
function refusal(
  args: string[],
  env: Record<string, string> = {},
): Promise<{ code: number | null; stderr: string; stdout: string }> {
  const child = spawn(standinBin, args, {
    stdio: ['ignore', 'pipe', 'pipe'],
    env: { ...process.env, ...env },
  });
  let stderr = '';
  let stdout = '';
  child.stderr.on('data', (d) => (stderr += String(d)));
  child.stdout.on('data', (d) => (stdout += String(d)));
  return new Promise((resolve) => child.once('exit', (code) => resolve({ code, stderr, stdout })));
}

const companyRow = (url: string) =>
  post(`${url}/norvik/fsdb/get/id`, { tableName: 'CRM_COMPANY', params: { id: 'C1' } });

describe('tessaly-standin', () => {
  it('prints its address, keeps data across restarts and seeds only a new file', async () => {
    const folder = tempFolder();
    const data = join(folder, 'standin.db');
    const seedOne = join(folder, 'one.json');
    const seedTwo = join(folder, 'two.json');
    writeFileSync(
      seedOne,
      JSON.stringify({ directory: { CRM_COMPANY: [{ id: 'C1', name: 'one' }] } }),
    );
    writeFileSync(
      seedTwo,
      JSON.stringify({ directory: { CRM_COMPANY: [{ id: 'C1', name: 'two' }] } }),
    );

    const first = await start(['--port', '0', '--data', data, '--seed', seedOne]);
    expect(first.url).toMatch(/^http:\/\/127\.0\.0\.1:\d+$/);
    await post(`${first.url}/norvik/fsdb/update`, {
      tableName: 'CRM_COMPANY',
      columns: { seen: true },
      params: { id: 'C1' },
    });
    expect(await first.stop()).toBe(0);

    const second = await start(['--port', '0', '--data', data, '--seed', seedTwo]);
    expect((await companyRow(second.url)).body.CONTENTS).toEqual({
      id: 'C1',
      name: 'one',
      seen: true,
    });
    expect(await second.stop()).toBe(0);
  });

  it('refuses bad arguments, bad seeds and a taken port with a message', async () => {
    const folder = tempFolder();
    const data = join(folder, 'standin.db');
    const badSeed = join(folder, 'bad.json');
    writeFileSync(badSeed, JSON.stringify({ directory: { USERS: [] } }));

    const usage = await refusal(['--port', 'x', '--data', data]);
    expect(usage.code).toBe(2);
    expect(usage.stderr).toContain('--port');
    expect(usage.stdout).toBe('');

    const seed = await refusal(['--port', '0', '--data', data, '--seed', badSeed]);
    expect(seed.code).toBe(2);
    expect(seed.stderr).toContain('unknown directory table "USERS"');

    const running = await start(['--port', '0', '--data', join(folder, 'other.db')]);
    const port = new URL(running.url).port;
    const taken = await refusal(['--port', port, '--data', data]);
    expect(taken.code).toBe(1);
    expect(taken.stderr).toContain(`127.0.0.1:${port}`);
    await running.stop();
  });

  describe('the WhatsApp token', () => {
    const SECRET = 'EAAG-secret-standin-token-42';
    const send = (url: string, token: string) =>
      fetch(`${url}/v15.0/100000000000001/messages`, {
        method: 'POST',
        headers: { Authorization: `Bearer ${token}`, 'Content-Type': 'application/json' },
        body: JSON.stringify({
          messaging_product: 'whatsapp',
          to: '919000000001',
          type: 'template',
          template: { name: 'crm_authentication', language: { code: 'en_US' }, components: [] },
        }),
      });

    it('is refused on the command line, without repeating it', async () => {
      const folder = tempFolder();
      const refused = await refusal([
        '--port',
        '0',
        '--data',
        join(folder, 'd.db'),
        '--whatsapp-token',
        SECRET,
      ]);
      expect(refused.code).toBe(2);
      expect(refused.stderr).toContain('TESSALY_STANDIN_WHATSAPP_TOKEN');
      expect(refused.stderr).not.toContain(SECRET);
    });

    it('comes from a file before the environment, or from the environment', async () => {
      const folder = tempFolder();
      const file = join(folder, 'token');
      writeFileSync(file, `${SECRET}\n`);
      const fromFile = await start(
        ['--port', '0', '--data', join(folder, 'a.db'), '--whatsapp-token-file', file],
        {
          TESSALY_STANDIN_WHATSAPP_TOKEN: 'ignored-environment-token',
        },
      );
      expect((await send(fromFile.url, SECRET)).status).not.toBe(401);
      expect((await send(fromFile.url, 'ignored-environment-token')).status).toBe(401);
      expect(await fromFile.stop()).toBe(0);

      const fromEnvironment = await start(['--port', '0', '--data', join(folder, 'b.db')], {
        TESSALY_STANDIN_WHATSAPP_TOKEN: SECRET,
      });
      expect((await send(fromEnvironment.url, SECRET)).status).not.toBe(401);
      expect(await fromEnvironment.stop()).toBe(0);
    });

    it('stops the start when the file holds no token, naming the file but not its text', async () => {
      const folder = tempFolder();
      const file = join(folder, 'token');
      writeFileSync(file, `${SECRET} and more\n`);
      for (const named of [file, join(folder, 'absent')]) {
        const refused = await refusal([
          '--port',
          '0',
          '--data',
          join(folder, 'd.db'),
          '--whatsapp-token-file',
          named,
        ]);
        expect(refused.code).toBe(2);
        expect(refused.stderr).toContain(named);
        expect(refused.stderr).not.toContain(SECRET);
      }
    });
  });
});
