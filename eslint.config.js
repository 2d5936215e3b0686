// Lint of the interface (ui/), its tests (tests/) and benchmarks (bench/): the rules of hooks, the
// dependency lists of hooks (`useLatestLoad` takes one like useEffect), and the interface's import
// rules. Modules import one way only:
//   lib <- components <- storage <- cloud <- designer <- records, accounts <- sync <- shell
// A folder may import from the folders left of it, never from those right of it or beside it;
// ui/testing (render helpers for tests) may import anything and only tests import it.
import babelParser from '@babel/eslint-parser';
import { createTypeScriptImportResolver } from 'eslint-import-resolver-typescript';
import importPlugin from 'eslint-plugin-import-x';
import reactHooks from 'eslint-plugin-react-hooks';

const layers = [
  'lib',
  'components',
  'storage',
  'cloud',
  'designer',
  ['records', 'accounts'],
  'sync',
  'shell',
];

/** One zone per layer: it may not import from any later layer nor from a sibling in its own. */
function layerZones() {
  const zones = [];
  layers.forEach((layer, index) => {
    const later = layers.slice(index + 1).flat();
    for (const folder of [layer].flat()) {
      const siblings = [layer].flat().filter((other) => other !== folder);
      const from = [...later, ...siblings, 'testing'].map((name) => `./ui/${name}`);
      zones.push({
        target: `./ui/${folder}`,
        from,
        message: `ui/${folder} may not import from there: imports go lib <- components <- storage <- cloud <- designer <- records, accounts <- sync <- shell.`,
      });
    }
  });
  return zones;
}

/** Tests may also import the test helpers of ui/testing; the rest of the order holds for them too. */
function testLayerZones() {
  return layerZones()
    .map((zone) => ({ ...zone, from: zone.from.filter((path) => path !== './ui/testing') }))
    .filter((zone) => zone.from.length > 0);
}

/** Parses TypeScript (with JSX in .tsx files) without compiling it; also used for imported files. */
const typeScriptParser = {
  meta: { name: 'typescript-syntax' },
  parseForESLint(code, options) {
    const plugins = options.filePath?.endsWith('.tsx') ? ['typescript', 'jsx'] : ['typescript'];
    const babelOptions = { babelrc: false, configFile: false, parserOpts: { plugins } };
    return babelParser.parseForESLint(code, { ...options, requireConfigFile: false, babelOptions });
  },
};

const untypedHooks = {
  name: 'react-redux',
  importNames: ['useSelector', 'useDispatch', 'useStore'],
  message: 'Use the typed hooks of ui/storage/session-hooks.ts.',
};

export default [
  {
    files: ['{ui,tests,bench}/**/*.{ts,tsx}'],
    languageOptions: { parser: typeScriptParser },
    plugins: { import: importPlugin, 'react-hooks': reactHooks },
    settings: {
      'import-x/extensions': ['.ts', '.tsx'],
      'import-x/ignore': ['node_modules'],
      'import-x/resolver-next': [createTypeScriptImportResolver({ project: './tsconfig.json' })],
    },
    rules: {
      'import/no-cycle': 'error',
      'import/no-restricted-paths': ['error', { zones: layerZones() }],
      'no-restricted-imports': ['error', { paths: [untypedHooks] }],
      'react-hooks/rules-of-hooks': 'error',
      'react-hooks/exhaustive-deps': ['error', { additionalHooks: '^useLatestLoad$' }],
    },
  },
  {
    files: ['ui/**/*.test.{ts,tsx}', 'ui/testing/**'],
    rules: { 'import/no-restricted-paths': ['error', { zones: testLayerZones() }] },
  },
  {
    files: ['ui/storage/session-hooks.ts'],
    rules: { 'no-restricted-imports': 'off' },
  },
  {
    // The first script's own screens and parts are drawn with plain elements: a static import
    // of the component toolkit here would put it and its styling engine back into the first
    // script (bench/bundle checks its size).
    files: [
      'ui/components/plain/**',
      'ui/components/screen-message.ts',
      'ui/shell/{main,app-root,app-routes,title-bar,startup-gate,screen-error-boundary,global-rules}.tsx',
      'ui/accounts/{signin-screen,signin-form,code-panel}.tsx',
      'ui/accounts/{use-signin,use-device-release}.ts',
    ],
    ignores: ['**/*.test.{ts,tsx}'],
    rules: {
      'no-restricted-imports': [
        'error',
        {
          paths: [untypedHooks],
          patterns: [
            {
              group: ['@mui/*', '@emotion/*'],
              message: 'The first script draws with ui/components/plain, not the toolkit.',
            },
          ],
        },
      ],
    },
  },
];
