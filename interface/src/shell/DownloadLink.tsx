import type { ComponentChildren } from "preact";
import { saveBlob } from "./saveBlob";

interface DownloadLinkProps {
  href: string;
  filename: string;
  class?: string;
  content: ComponentChildren;
}

async function download(href: string, filename: string): Promise<void> {
  try {
    const response = await fetch(href);
    if (!response.ok) throw new Error("File could not be loaded.");
    await saveBlob(new Uint8Array(await response.arrayBuffer()), filename);
  } catch (error) {
    alert("Download failed: " + String(error));
  }
}

// A link to an interface file that saves it instead of navigating: the
// desktop window has no download manager, so the bytes go through saveBlob.
export function DownloadLink({ href, filename, class: className, content }: DownloadLinkProps) {
  const onClick = (event: MouseEvent) => {
    event.preventDefault();
    void download(href, filename);
  };
  return (
    <a href={href} download={filename} class={className} onClick={onClick}>
      {content}
    </a>
  );
}
