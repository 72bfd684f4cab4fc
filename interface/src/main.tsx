import { render } from "preact";
import "./shell/theme.css";
import { screenFor } from "./routes";
import { SessionGuard } from "./shell/SessionGuard";
import { ThemeShell } from "./shell/ThemeShell";

// Every path is a page of its own, so the screen is chosen once per load.
const Screen = screenFor(window.location.pathname);

const root = document.getElementById("app");
if (root !== null)
  render(
    <SessionGuard>
      <ThemeShell>
        <Screen />
      </ThemeShell>
    </SessionGuard>,
    root,
  );
