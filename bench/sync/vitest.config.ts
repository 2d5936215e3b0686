import { benchVitestConfig } from '../bench-vitest-config';

export default benchVitestConfig('bench/sync/sync.run.ts', 600_000);
