// The brand word of every top bar, in its fixed colour.
export function BrandMark() {
  return <span class="brand-mark">Borvan</span>;
}
