// A backdrop image as the company database keeps it: its content type and its bytes as base64
// text, since bridge arguments and answers are JSON.
import { base64Bytes } from '@/lib/base64-bytes';

export interface EncodedImage {
  contentType: string;
  base64: string;
}

/** The image's bytes as base64 text, read the way the browser writes data URLs. */
export function encodeImage(image: Blob): Promise<EncodedImage> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => {
      const dataUrl = String(reader.result);
      resolve({ contentType: image.type, base64: dataUrl.slice(dataUrl.indexOf(',') + 1) });
    };
    reader.onerror = () => reject(reader.error ?? new Error('The image could not be read.'));
    reader.readAsDataURL(image);
  });
}

/** The image back as a Blob of its content type. */
export function decodeImage({ contentType, base64 }: EncodedImage): Blob {
  return new Blob([base64Bytes(base64)], { type: contentType });
}
