// Session changes are fire-and-forget for the controls: the store shows the
// state each call leaves, a refused call leaves the shown state as it was,
// and a failed write surfaces through the save indicator.
export function settle(call: Promise<unknown>): void {
  call.catch(() => {});
}
