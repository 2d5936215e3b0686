// Test helpers for talking to a running stand-in: JSON POSTs and a Firestore Lite client.
import { initializeApp } from 'firebase/app';
import { connectFirestoreEmulator, getFirestore, type Firestore } from 'firebase/firestore/lite';

export interface Answer {
  status: number;
  headers: Headers;
  body: any;
}

/** POSTs text (or a value as JSON) and reads the answer as JSON (null when it is not JSON). */
export async function post(url: string, body: unknown, headers: Record<string, string> = {}): Promise<Answer> {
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

/** A Firestore Lite client of project demo-tessaly pointed at the stand-in. */
export function firestoreFor(standinUrl: string): Firestore {
  const app = initializeApp({ projectId: 'demo-tessaly', apiKey: 'standin-test' }, `standin-test-${++apps}`);
  const db = getFirestore(app);
  const { hostname, port } = new URL(standinUrl);
  connectFirestoreEmulator(db, hostname, Number(port));
  return db;
}
