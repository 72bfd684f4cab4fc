import { useFullscreenState } from "../../shell/useFullscreenState";

// Leaving full screen never stops the clock; this bar says so and offers
// the way back.
export function FullscreenBar() {
  const fullscreen = useFullscreenState();
  if (!fullscreen.supported || fullscreen.isFullscreen) return null;
  return (
    // A landmark of its own, so that nothing on the screen lies outside one.
    <div class="notice fullscreen-notice" role="region" aria-label="Full screen">
      <span>You have left fullscreen. The timer is still running.</span>
      <button type="button" class="button-primary" onClick={() => void fullscreen.enter()}>
        Return to fullscreen
      </button>
    </div>
  );
}
