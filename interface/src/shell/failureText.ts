// A failure as the screens show it: kind, colon, blank, message. The
// engine's failures keep their own kind (the error's name); anything the
// interface raises itself reads as "Error".
export function failureText(error: unknown): string {
  if (error instanceof Error) return `${error.name || "Error"}: ${error.message}`;
  return `Error: ${String(error)}`;
}
