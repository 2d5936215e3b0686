// The form's scanned image of a design (its backdrop), for drawing under the values of a PDF:
// an object URL while the screen shows, "" while there is none or it is still being read.
import { useState } from 'react';
import { readBackdrop } from '@/designer/backdrop-store';
import { useObjectUrl } from '@/designer/use-object-url';
import { useLatestLoad } from '@/lib/use-latest-load';

export function useFormImage(bg: string | undefined): string {
  const [image, setImage] = useState<{ bg: string; blob: Blob | null }>({ bg: '', blob: null });
  useLatestLoad(
    () => ({
      what: 'the form image',
      load: bg ? () => readBackdrop(bg) : null,
      onAnswer: (blob) => setImage({ bg: bg ?? '', blob }),
    }),
    [bg],
  );
  return useObjectUrl(bg && image.bg === bg ? image.blob : null);
}
