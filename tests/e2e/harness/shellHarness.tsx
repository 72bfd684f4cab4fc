// Gives the end-to-end tests the interface's own shell modules inside a page
// served by tavrin-serve. It is bundled by the tests and evaluated in the
// page; the product never contains it.
import { render } from "preact";
import { DownloadLink } from "../../../interface/src/shell/DownloadLink";
import { callEngine } from "../../../interface/src/shell/engine";
import { hostAvailable } from "../../../interface/src/shell/host";

function mountDownloadLink(href: string, filename: string, content: string): void {
  const place = document.createElement("div");
  document.body.append(place);
  render(<DownloadLink href={href} filename={filename} class="download" content={content} />, place);
}

Object.assign(window, { shellHarness: { callEngine, hostAvailable, mountDownloadLink } });
