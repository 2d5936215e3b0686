// The designer's backdrop: the image the page's `bg` refers to, read from the company database,
// or the file just chosen, which is only stored when the page is saved. Gives the object URL to
// draw and one line to show when the image is refused or can no longer be found.
import { useState } from 'react';
import { useLatestLoad } from '@/lib/use-latest-load';
import type { BuiltQuery } from '@/storage/write-query';
import { encodeImage } from '@/designer/backdrop-bytes';
import {
  newBackdropReference,
  readBackdrop,
  storeBackdropStatements,
} from '@/designer/backdrop-store';
import { useObjectUrl } from '@/designer/use-object-url';

export const MAX_BACKDROP_BYTES = 20 * 1024 * 1024;
export const BACKDROP_TOO_LARGE_TEXT = 'The image is larger than 20 MB; choose a smaller one.';
export const BACKDROP_UNAVAILABLE_TEXT =
  'The backdrop image is no longer available; choose it again.';
export const BACKDROP_READ_FAILED_TEXT = 'The backdrop image could not be read: ';

/** The statements that store the chosen image for the configuration with this id. */
export type BackdropStatements = (confId: string) => BuiltQuery[];

export interface Backdrop {
  /** Object URL of the image to draw; "" for none. */
  url: string;
  /** One line about the backdrop; "" when there is nothing to say. */
  notice: string;
  /** Takes a chosen file; answers the reference to put in `bg`, or null when the file is refused. */
  choose: (file: File) => string | null;
  /** What the save must also store for `bg`: the chosen image's statements, or none. */
  prepareSave: (bg: string) => Promise<BackdropStatements | undefined>;
}

interface HeldImage {
  reference: string;
  image: Blob;
}

export function useBackdrop(bg: string): Backdrop {
  const [chosen, setChosen] = useState<HeldImage | null>(null);
  const [stored, setStored] = useState<HeldImage | null>(null);
  const [lookup, setLookup] = useState({ bg: '', notice: '' });
  const [refusal, setRefusal] = useState('');

  const held = [chosen, stored].find((candidate) => candidate?.reference === bg) ?? null;
  useLatestLoad(
    {
      what: 'the backdrop image',
      load: bg && !held ? () => readBackdrop(bg) : null,
      onAnswer: (image) => {
        if (image) setStored({ reference: bg, image });
        else setLookup({ bg, notice: BACKDROP_UNAVAILABLE_TEXT });
      },
      onFailure: (error) =>
        setLookup({
          bg,
          notice:
            BACKDROP_READ_FAILED_TEXT + (error instanceof Error ? error.message : String(error)),
        }),
    },
    [bg, held],
  );

  const url = useObjectUrl(held?.image ?? null);

  const choose = (file: File) => {
    if (file.size > MAX_BACKDROP_BYTES) {
      setRefusal(BACKDROP_TOO_LARGE_TEXT);
      return null;
    }
    const reference = newBackdropReference();
    setRefusal('');
    setChosen({ reference, image: file });
    setStored(null);
    return reference;
  };

  const prepareSave = async (savedBg: string) => {
    if (!chosen || chosen.reference !== savedBg) return undefined;
    const encoded = await encodeImage(chosen.image);
    return (confId: string) => storeBackdropStatements(savedBg, encoded, confId);
  };

  const notice = refusal || (bg && lookup.bg === bg && !held ? lookup.notice : '');
  return { url, notice, choose, prepareSave };
}
