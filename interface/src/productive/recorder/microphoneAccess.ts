import { failureText } from "../../shell/failureText";

export const permissionDenied =
  "Microphone permission was denied. Allow microphone access in macOS System Settings or your browser, then retry.";

// The platform's refusal of the microphone, told apart from every other
// failure to open it.
export function refusedByPlatform(failure: unknown): boolean {
  return failure instanceof DOMException && (failure.name === "NotAllowedError" || failure.name === "SecurityError");
}

export function microphoneFailureText(failure: unknown): string {
  return refusedByPlatform(failure) ? permissionDenied : failureText(failure);
}

// Asks for the microphone and lets it go at once: a Speaking test must not
// start only to find it cannot record.
export async function checkMicrophoneAccess(): Promise<void> {
  let stream: MediaStream;
  try {
    stream = await navigator.mediaDevices.getUserMedia({ audio: true, video: false });
  } catch (failure) {
    throw new Error(microphoneFailureText(failure), { cause: failure });
  }
  for (const track of stream.getTracks()) track.stop();
}
