// Placeholder until the bundle writer lands: the screen's export fails plainly.
export async function exportTestBundle(id: string): Promise<void> {
  throw new Error("Cannot export " + id);
}
