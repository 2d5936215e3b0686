import { benchVitestConfig } from '../bench-vitest-config';

export default benchVitestConfig('bench/import/import.run.ts', 300_000);
