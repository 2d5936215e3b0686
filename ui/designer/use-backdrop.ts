// The designer's backdrop: the image the page's `bg` refers to, read from the company database,
// or a file chosen on this screen, which is only stored when the page is saved. Every image chosen
// or read here is held until the screen closes, so undo and redo can bring back any of them and
// the save stores the one the page shows. Gives the object URL to draw and one line to show when
// the image is refused or can no longer be found.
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
import type { DesignStatements } from '@/designer/print-config';
import { errorText } from '@/lib/error-text';

export const MAX_BACKDROP_BYTES = 20 * 1024 * 1024;
export const BACKDROP_TOO_LARGE_TEXT = 'The image is larger than 20 MB; choose a smaller one.';
export const BACKDROP_UNAVAILABLE_TEXT =
  'The backdrop image is no longer available; choose it again.';
export const BACKDROP_READ_FAILED_TEXT = 'The backdrop image could not be read: ';

/** The statements that store the chosen image for the configuration with this id. */
export type BackdropStatements = DesignStatements;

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

/** Images by reference: `chosen` were picked on this screen and are not stored yet. */
interface HeldImages {
  chosen: ReadonlyMap<string, Blob>;
  stored: ReadonlyMap<string, Blob>;
}

const withImage = (images: ReadonlyMap<string, Blob>, reference: string, image: Blob) =>
  new Map(images).set(reference, image);

export function useBackdrop(bg: string): Backdrop {
  const [images, setImages] = useState<HeldImages>({ chosen: new Map(), stored: new Map() });
  const [lookup, setLookup] = useState({ bg: '', notice: '' });
  const [refusal, setRefusal] = useState('');

  const held = images.chosen.get(bg) ?? images.stored.get(bg) ?? null;
  useLatestLoad(
    () => ({
      what: 'the backdrop image',
      load: bg && !held ? () => readBackdrop(bg) : null,
      onAnswer: (image) => {
        if (image) setImages((now) => ({ ...now, stored: withImage(now.stored, bg, image) }));
        else setLookup({ bg, notice: BACKDROP_UNAVAILABLE_TEXT });
      },
      onFailure: (error) =>
        setLookup({
          bg,
          notice: BACKDROP_READ_FAILED_TEXT + errorText(error),
        }),
    }),
    [bg, held],
  );

  const url = useObjectUrl(held);

  const choose = (file: File) => {
    if (file.size > MAX_BACKDROP_BYTES) {
      setRefusal(BACKDROP_TOO_LARGE_TEXT);
      return null;
    }
    const reference = newBackdropReference();
    setRefusal('');
    setImages((now) => ({ ...now, chosen: withImage(now.chosen, reference, file) }));
    return reference;
  };

  const prepareSave = async (savedBg: string) => {
    const chosen = images.chosen.get(savedBg);
    if (!chosen) return undefined;
    const encoded = await encodeImage(chosen);
    return (confId: string, unless?: BuiltQuery) =>
      storeBackdropStatements(savedBg, encoded, confId, unless);
  };

  const notice = refusal || (bg && lookup.bg === bg && !held ? lookup.notice : '');
  return { url, notice, choose, prepareSave };
}
