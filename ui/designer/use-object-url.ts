// An object URL for a Blob while it is shown: made when the Blob arrives, released when another
// Blob replaces it or the screen goes away.
import { useEffect, useState } from 'react';

export function useObjectUrl(blob: Blob | null): string {
  const [shown, setShown] = useState<{ blob: Blob; url: string } | null>(null);
  useEffect(() => {
    if (!blob) return;
    const url = URL.createObjectURL(blob);
    setShown({ blob, url });
    return () => URL.revokeObjectURL(url);
  }, [blob]);
  // Until the effect has run for a new Blob, the previous URL is already released: show none.
  return shown && shown.blob === blob ? shown.url : '';
}
