// Test helpers for talking to a running stand-in: JSON POSTs, requests with headers of the test's
// choosing, and a Firestore Lite client.
import { readFileSync } from 'node:fs';
import { request } from 'node:http';
import { initializeApp } from 'firebase/app';
import { connectFirestoreEmulator, getFirestore, type Firestore } from 'firebase/firestore/lite';

export interface Answer {
  status: number;
  headers: Headers;
  body: any;
}

/** POSTs text (or a value as JSON) and reads the answer as JSON (null when it is not JSON). */
export async function post(
  url: string,
  body: unknown,
  headers: Record<string, string> = {},
): Promise<Answer> {
  const res = await fetch(url, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json', ...headers },
    body: typeof body === 'string' ? body : JSON.stringify(body),
  });
  const text = await res.text();
  let parsed: unknown = null;
  try {
    parsed = JSON.parse(text);
  } catch {
    parsed = null;
  }
  return { status: res.status, headers: res.headers, body: parsed };
}

let apps = 0;

/** A Firestore Lite client of the project (demo-tessaly unless named) pointed at the stand-in. */
export function firestoreFor(standinUrl: string, projectId = 'demo-tessaly'): Firestore {
  const app = initializeApp({ projectId, apiKey: 'standin-test' }, `standin-test-${++apps}`);
  const db = getFirestore(app);
  const { hostname, port } = new URL(standinUrl);
  connectFirestoreEmulator(db, hostname, Number(port));
  return db;
}

export interface RawAnswer {
  status: number;
  headers: Record<string, string | string[] | undefined>;
  body: string;
}

/**
 * One request with exactly these headers, Host included (fetch always sends the real host; an
 * empty Host here sends none).
 * A body given as chunks is sent with chunked transfer encoding, and sending stops as soon as an
 * answer arrives; a connection the server closes before answering resolves with status 0.
 */
export function rawRequest(
  url: string,
  options: {
    method?: string;
    headers?: Record<string, string>;
    body?: string;
    chunks?: Iterable<Buffer>;
  } = {},
): Promise<RawAnswer> {
  return new Promise((resolve, reject) => {
    let answered = false;
    const { Host: host, ...others } = options.headers ?? {};
    const headers = host ? { Host: host, ...others } : others;
    const req = request(
      url,
      { method: options.method ?? 'GET', headers, setHost: host !== '' },
      (res) => {
        answered = true;
        let body = '';
        res.setEncoding('utf8');
        res.on('data', (d: string) => (body += d));
        res.on('end', () => {
          resolve({ status: res.statusCode ?? 0, headers: res.headers, body });
          req.destroy();
        });
        res.on('error', () => resolve({ status: res.statusCode ?? 0, headers: res.headers, body }));
      },
    );
    req.on('error', (error: NodeJS.ErrnoException) => {
      if (answered) return;
      if (error.code === 'ECONNRESET' || error.code === 'EPIPE')
        resolve({ status: 0, headers: {}, body: '' });
      else reject(error);
    });
    if (!options.chunks) {
      req.end(options.body);
      return;
    }
    const chunks = options.chunks[Symbol.iterator]();
    const pump = () => {
      for (let next = chunks.next(); !next.done; next = chunks.next()) {
        if (answered || req.destroyed) return;
        if (!req.write(next.value)) {
          req.once('drain', pump);
          return;
        }
      }
      req.end();
    };
    pump();
  });
}

/** The most memory a process has held so far, in bytes (Linux). */
export function peakMemoryOf(pid: number): number {
  const status = readFileSync(`/proc/${pid}/status`, 'utf8');
  return Number(/VmHWM:\s+(\d+) kB/.exec(status)![1]) * 1024;
}
