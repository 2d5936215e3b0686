// Progress without an end in the primary colour: a bar across its box, or a turning ring.
import { palette } from '@/components/palette';
import { StyleRules } from '@/components/plain/style-rules';

const barRules = `
.plain-progress-bar { position: relative; overflow: hidden; display: block; height: 4px;
  z-index: 0; background-color: ${palette.primaryTrack}; }
.plain-progress-bar > span { position: absolute; left: 0; bottom: 0; top: 0; width: auto;
  transition: transform 0.2s linear; transform-origin: left; background-color: ${palette.primary}; }
.plain-progress-bar > span:first-child {
  animation: plain-bar-lead 2.1s cubic-bezier(0.65, 0.815, 0.735, 0.395) infinite; }
.plain-progress-bar > span:last-child {
  animation: plain-bar-trail 2.1s cubic-bezier(0.165, 0.84, 0.44, 1) 1.15s infinite; }
@keyframes plain-bar-lead { 0% { left: -35%; right: 100%; } 60%, 100% { left: 100%; right: -90%; } }
@keyframes plain-bar-trail { 0% { left: -200%; right: 100%; } 60%, 100% { left: 107%; right: -8%; } }
@media print { .plain-progress-bar { print-color-adjust: exact; } }
`;

export function ProgressBar() {
  return (
    <span role="progressbar" className="plain-progress-bar">
      <StyleRules name="progress-bar" rules={barRules} />
      <span />
      <span />
    </span>
  );
}

const ringRules = `
.plain-progress-ring { display: inline-block; color: ${palette.primary};
  animation: plain-ring-turn 1.4s linear infinite; }
.plain-progress-ring > svg { display: block; }
.plain-progress-ring circle { stroke: currentColor; stroke-dasharray: 80px, 200px;
  stroke-dashoffset: 0; animation: plain-ring-dash 1.4s ease-in-out infinite; }
@keyframes plain-ring-turn { 0% { transform: rotate(0deg); } 100% { transform: rotate(360deg); } }
@keyframes plain-ring-dash {
  0% { stroke-dasharray: 1px, 200px; stroke-dashoffset: 0; }
  50% { stroke-dasharray: 100px, 200px; stroke-dashoffset: -15px; }
  100% { stroke-dasharray: 1px, 200px; stroke-dashoffset: -126px; } }
`;

/** A ring `size` pixels across. */
export function ProgressRing({ size }: { size: number }) {
  return (
    <span role="progressbar" className="plain-progress-ring" style={{ width: size, height: size }}>
      <StyleRules name="progress-ring" rules={ringRules} />
      <svg viewBox="22 22 44 44">
        <circle cx="44" cy="44" r="20.2" fill="none" strokeWidth="3.6" />
      </svg>
    </span>
  );
}
