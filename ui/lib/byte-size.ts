// Sizes of files as people read them.

const UNITS = ['KB', 'MB', 'GB'];

/** "812 bytes", "4.2 KB", "13 MB": one decimal below ten, whole numbers above. */
export function byteSize(bytes: number): string {
  if (bytes < 1024) return `${bytes} bytes`;
  let size = bytes / 1024;
  let unit = 0;
  while (size >= 1024 && unit < UNITS.length - 1) {
    size /= 1024;
    unit += 1;
  }
  return `${size < 10 ? size.toFixed(1) : Math.round(size)} ${UNITS[unit]}`;
}
