import { useEffect, useState } from "preact/hooks";

// A rendering of one page as an address an image can show, made again when
// the page or the document changes and released when it is replaced. A
// failure goes to `onFailure`; an answer for a page no longer shown is
// dropped.
export function usePagePicture(
  render: (() => Promise<Blob>) | null,
  key: string,
  onFailure: (failure: unknown) => void,
): string | null {
  const [url, setUrl] = useState<string | null>(null);
  useEffect(() => {
    if (render === null) return;
    let current = true;
    let made: string | null = null;
    render().then(
      (blob) => {
        if (!current) return;
        made = URL.createObjectURL(blob);
        setUrl(made);
      },
      (failure: unknown) => {
        if (current) onFailure(failure);
      },
    );
    return () => {
      current = false;
      if (made !== null) URL.revokeObjectURL(made);
    };
    // The key names the page and document the renderer draws.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [key]);
  return render === null ? null : url;
}
