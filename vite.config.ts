import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vite';
import react from '@vitejs/plugin-react';

const here = (p: string) => fileURLToPath(new URL(p, import.meta.url));

// One document, one script bundle, the two icons: exactly what the embedded asset table holds.
export default defineConfig({
  root: here('./assets'),
  publicDir: here('./assets/public'),
  base: '/',
  plugins: [react()],
  resolve: { alias: { '@': here('./ui') } },
  build: {
    outDir: here('./build/ui-dist'),
    emptyOutDir: true,
    assetsInlineLimit: 0,
    modulePreload: false,
    // The one script is over the default warning size by design; bench/bundle checks the budget.
    chunkSizeWarningLimit: 1000,
    rolldownOptions: { output: { codeSplitting: false } },
  },
});
