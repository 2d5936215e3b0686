import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vitest/config';

/**
 * A browser benchmark runs as one long vitest file, so it can start the harness and chromium with
 * the tests' own support code; it prints figures and asserts nothing on time.
 */
export function benchVitestConfig(file: string, hookTimeout: number) {
  return defineConfig({
    resolve: { alias: { '@': fileURLToPath(new URL('../ui', import.meta.url)) } },
    test: {
      root: fileURLToPath(new URL('..', import.meta.url)),
      include: [file],
      environment: 'node',
      testTimeout: 1_800_000,
      hookTimeout,
      reporters: ['dot'],
    },
  });
}
