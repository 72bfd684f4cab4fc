import { BrandMark } from "./BrandMark";

const screens = [
  { href: "/", label: "Library" },
  { href: "/history", label: "History" },
  { href: "/mistakes", label: "Mistakes" },
  { href: "/import", label: "Import" },
] as const;

function currentPath(): string {
  if (typeof location === "undefined") return "";
  return location.pathname.replace(/(.)\/$/, "$1");
}

// The top bar of the screens outside an exam.
export function NavBar() {
  const here = currentPath();
  return (
    <header class="nav-bar">
      <a href="/" class="nav-bar-home">
        <BrandMark /> <strong>Simulator</strong>
      </a>
      <nav class="nav-bar-links" aria-label="Screens">
        {screens.map(({ href, label }) => (
          <a key={href} href={href} aria-current={href === here ? "page" : undefined}>
            {label}
          </a>
        ))}
      </nav>
    </header>
  );
}
