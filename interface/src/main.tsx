import { render } from "preact";
import "./shell/theme.css";
import { StartupView } from "./shell/StartupView";
import { answerExitRequests } from "./shell/exitAnswer";
import { hostAvailable } from "./shell/host";

if (hostAvailable()) answerExitRequests();

const root = document.getElementById("app");
if (root !== null) render(<StartupView />, root);
