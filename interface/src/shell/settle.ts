// Work whose outcome no one waits for: a session change the store will show
// (a refused call leaves the shown state as it was, a failed write surfaces
// through the save indicator), a host request whose refusal changes nothing
// for the user, a release on the way out. Its failure must neither surface
// as an unhandled rejection nor be handled twice. The answer settles when
// the work is done either way, for a caller that goes on after it.
export function settle(work: Promise<unknown>): Promise<void> {
  return work.then(
    () => undefined,
    () => undefined,
  );
}
