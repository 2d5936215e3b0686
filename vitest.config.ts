import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vitest/config';

const alias = { '@': fileURLToPath(new URL('./ui', import.meta.url)) };

export default defineConfig({
  resolve: { alias },
  test: {
    projects: [
      {
        resolve: { alias },
        // Screen tests render whole screens in jsdom, which takes seconds on a loaded machine:
        // the limit only catches a test that hangs.
        test: {
          name: 'unit',
          include: ['ui/**/*.test.{ts,tsx}'],
          environment: 'jsdom',
          testTimeout: 30_000,
          // Type-level tests (*.test-d.ts) run where the type checker reads them: each of their
          // expectations and @ts-expect-error lines is a check of the compiler's, not of the
          // runtime, and a line the compiler accepts fails its test.
          typecheck: {
            enabled: true,
            include: ['ui/**/*.test-d.ts'],
            tsconfig: './tsconfig.json',
          },
        },
      },
      {
        resolve: { alias },
        test: {
          name: 'integration',
          include: ['tests/integration/**/*.test.ts', 'cloud-standin/**/*.test.ts'],
          environment: 'node',
          testTimeout: 30_000,
          hookTimeout: 60_000,
        },
      },
      {
        resolve: { alias },
        test: {
          name: 'e2e',
          include: ['tests/e2e/**/*.e2e.ts'],
          environment: 'node',
          testTimeout: 120_000,
          hookTimeout: 120_000,
          fileParallelism: false,
        },
      },
      {
        resolve: { alias },
        // The newcomer's path on a brand-new machine (scripts/fresh-check.sh), against a harness
        // that the check starts itself.
        test: {
          name: 'fresh',
          include: ['tests/fresh/**/*.fresh.ts'],
          environment: 'node',
          testTimeout: 120_000,
        },
      },
    ],
  },
});
