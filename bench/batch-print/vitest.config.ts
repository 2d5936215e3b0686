import { benchVitestConfig } from '../bench-vitest-config';

export default benchVitestConfig('bench/batch-print/batch-print.run.ts', 600_000);
