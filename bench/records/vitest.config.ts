import { benchVitestConfig } from '../bench-vitest-config';

export default benchVitestConfig('bench/records/records.run.ts', 1_800_000);
