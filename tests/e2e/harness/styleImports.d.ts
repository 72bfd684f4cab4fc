// Interface modules import their style sheets; the harness bundle carries
// them into the page.
declare module "*.css";
