import { describe, expect, it } from 'vitest';
import { decodeImage, encodeImage } from '@/designer/backdrop-bytes';

function bytesOf(blob: Blob): Promise<number[]> {
  return new Promise((resolve) => {
    const reader = new FileReader();
    reader.onload = () => resolve(Array.from(new Uint8Array(reader.result as ArrayBuffer)));
    reader.readAsArrayBuffer(blob);
  });
}

describe('backdrop image bytes', () => {
  it('come back from base64 exactly, every byte value and the content type', async () => {
    const all = Array.from({ length: 256 }, (_, i) => 255 - i);
    const scan = new File([new Uint8Array(all)], 'Scan बिल 2.png', { type: 'image/png' });
    const encoded = await encodeImage(scan);
    expect(encoded.contentType).toBe('image/png');
    expect(encoded.base64).toMatch(/^[A-Za-z0-9+/]+=*$/);
    const decoded = decodeImage(encoded);
    expect(decoded.type).toBe('image/png');
    expect(await bytesOf(decoded)).toEqual(all);
  });

  it('keep an empty file and one of unknown type as they are', async () => {
    const encoded = await encodeImage(new Blob([]));
    expect(encoded).toEqual({ contentType: '', base64: '' });
    expect(await bytesOf(decodeImage(encoded))).toEqual([]);
  });
});
