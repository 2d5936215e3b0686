import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vite';
import react from '@vitejs/plugin-react';

const here = (p: string) => fileURLToPath(new URL(p, import.meta.url));

// The document, the first script with the screens' chunks beside it under /assets/, and the
// two icons: exactly what the embedded asset table holds.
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
    // bench/bundle checks the first script and the chunks against their budget.
    chunkSizeWarningLimit: 1000,
  },
});
