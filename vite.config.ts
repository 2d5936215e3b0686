import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vite';
import react from '@vitejs/plugin-react';

const here = (p: string) => fileURLToPath(new URL(p, import.meta.url));

// The router's package exports only its development build, which differs from the production
// build shipped beside it by its console warnings: the bundle takes the production build.
const routerProductionBuild = [
  {
    find: /^react-router$/,
    replacement: here('./node_modules/react-router/dist/production/index.mjs'),
  },
  {
    find: /^react-router\/dom$/,
    replacement: here('./node_modules/react-router/dist/production/dom-export.mjs'),
  },
];

// The document, the first script with the screens' chunks beside it under /assets/, and the
// two icons: exactly what the embedded asset table holds.
export default defineConfig(({ mode }) => ({
  root: here('./assets'),
  publicDir: here('./assets/public'),
  base: '/',
  plugins: [react()],
  resolve: {
    alias: [
      { find: '@', replacement: here('./ui') },
      ...(mode === 'production' ? routerProductionBuild : []),
    ],
  },
  build: {
    outDir: here('./build/ui-dist'),
    emptyOutDir: true,
    assetsInlineLimit: 0,
    modulePreload: false,
    // bench/bundle checks the first script and the chunks against their budget.
    chunkSizeWarningLimit: 1000,
  },
}));
