import { benchVitestConfig } from '../bench-vitest-config';

export default benchVitestConfig('bench/pdf/pdf.run.ts', 600_000);
