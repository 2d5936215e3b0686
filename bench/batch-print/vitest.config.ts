import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vitest/config';

const alias = { '@': fileURLToPath(new URL('../../ui', import.meta.url)) };

// One long vitest file, so the benchmark can start the harness and chromium with the tests'
// own support code; it prints figures and asserts nothing on time.
export default defineConfig({
  resolve: { alias },
  test: {
    root: fileURLToPath(new URL('../..', import.meta.url)),
    include: ['bench/batch-print/batch-print.run.ts'],
    environment: 'node',
    testTimeout: 1_800_000,
    hookTimeout: 600_000,
    reporters: ['dot'],
  },
});
