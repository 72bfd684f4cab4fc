// The name a downloaded answer is offered under: its id, and an extension
// that follows the stored file's media type.
export function recordingFileName(id: string, mediaType: string): string {
  const extension = mediaType.includes("wav") ? "wav" : mediaType.includes("mp4") ? "m4a" : "webm";
  return `speaking-${id}.${extension}`;
}
