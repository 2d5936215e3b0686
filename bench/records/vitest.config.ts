import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vitest/config';

const alias = { '@': fileURLToPath(new URL('../../ui', import.meta.url)) };

// The record screens' benchmark runs as one long vitest file so it can start the harness and
// chromium with the tests' own support code; it prints figures and asserts nothing on time.
export default defineConfig({
  resolve: { alias },
  test: {
    root: fileURLToPath(new URL('../..', import.meta.url)),
    include: ['bench/records/records.run.ts'],
    environment: 'node',
    testTimeout: 1_800_000,
    hookTimeout: 1_800_000,
    reporters: ['dot'],
  },
});
