// Where the annotation toolbars stand, in window coordinates.

export interface Box {
  left: number;
  top: number;
  width: number;
}

// The passage toolbar: centred over the selection, its lower edge 8 px above
// it but never closer than 8 px to the window's top.
export function passageToolbarAnchor(box: Box): { centre: number; bottom: number } {
  return { centre: box.left + box.width / 2, bottom: Math.max(box.top - 8, 8) };
}

// The prompt toolbar: at the selection's left edge, 42 px above it, kept in
// the window.
export function promptToolbarCorner(box: Box, windowWidth: number): { left: number; top: number } {
  return { left: Math.max(4, Math.min(box.left, windowWidth - 240)), top: Math.max(box.top - 42, 4) };
}
