import { readFileSync } from "node:fs";
import { resolve } from "node:path";
import type { Plugin } from "vite";

// Every route of the interface is a page of its own, so that the host and the
// loopback server can answer `/history` with `history/index.html` from their
// file table. All pages come from one template so they cannot drift apart.
export const routePageFiles = [
  "index.html",
  "test/index.html",
  "results/index.html",
  "writing/index.html",
  "speaking/index.html",
  "mock/index.html",
  "history/index.html",
  "mistakes/index.html",
  "import/index.html",
  "setup/listening/index.html",
  "setup/reading/index.html",
  "404.html",
] as const;

const here = import.meta.dirname;
const template = readFileSync(resolve(here, "template.html"), "utf8");

// The one inline script of every page. The file table's builder admits it in
// the content-security policy by its digest, so it must be byte-identical in
// every page: it is inserted verbatim, after the bundler has finished with
// the HTML, and nothing else may be inlined.
const keepTokenScript = `<script>${readFileSync(resolve(here, "keep-token.js"), "utf8").trim()}</script>`;

export function routePages(): Plugin {
  let root = process.cwd();
  const pageIds = () => new Map(routePageFiles.map((file) => [resolve(root, file), file]));

  return {
    name: "tavrin-route-pages",
    config(config) {
      root = resolve(config.root ?? process.cwd());
      const input = Object.fromEntries(
        routePageFiles.map((file) => [file.replace(/(\/index)?\.html$/, "") || "index", resolve(root, file)]),
      );
      return { build: { rollupOptions: { input } } };
    },
    resolveId(id) {
      const ids = pageIds();
      if (ids.has(id)) return id;
      const fromRoot = resolve(root, id.replace(/^\//, ""));
      return ids.has(fromRoot) ? fromRoot : null;
    },
    load(id) {
      return pageIds().has(id) ? template : null;
    },
    configureServer(server) {
      // The development server has no file table; give every route its page.
      server.middlewares.use(async (request, response, next) => {
        const path = (request.url ?? "/").split("?")[0];
        const file = routePageFiles.find((candidate) => {
          const route = "/" + candidate.replace(/(index)?\.html$/, "");
          return path === route || path === route.replace(/\/$/, "") || path === "/" + candidate;
        });
        if (file === undefined) return next();
        const html = await server.transformIndexHtml(request.url ?? "/", template);
        response.setHeader("Content-Type", "text/html; charset=utf-8");
        response.end(html);
      });
    },
    transformIndexHtml: {
      order: "post",
      handler(html) {
        return html.replace("</head>", `  ${keepTokenScript}\n  </head>`);
      },
    },
  };
}
