// The window host's bridge: named commands through one WebKit message handler
// and events delivered as "tavrin-host:<name>" DOM events. The host refuses
// every command it does not list, so the list below is the whole contract.
import { settle } from "./settle";

interface HostCommands {
  confirm_exit: { args: Record<string, never>; reply: null };
  save_dialog: { args: { defaultPath: string }; reply: string | null };
  write_file: { args: { path: string; base64: string }; reply: null };
  message_dialog: { args: { message: string }; reply: null };
  set_fullscreen: { args: { on: boolean }; reply: null };
  is_fullscreen: { args: Record<string, never>; reply: boolean };
  listen: { args: { event: string }; reply: null };
  unlisten: { args: { event: string }; reply: null };
  export_bundle: { args: { id: string }; reply: string | null };
  backup_data: { args: Record<string, never>; reply: string | null };
  restore_backup: { args: Record<string, never>; reply: string | null };
  // The rows of the chosen folder's files as JSON text, staged by the host.
  add_source_folder: { args: Record<string, never>; reply: string | null };
}

export type HostCommand = keyof HostCommands;
export type HostEvent = "app-exit-requested" | "window-resized";
export type Unlisten = () => void;

interface MessageHandler {
  postMessage(message: unknown): Promise<unknown>;
}

declare global {
  interface Window {
    webkit?: { messageHandlers?: { tavrin?: MessageHandler } };
  }
}

function bridge(): MessageHandler | undefined {
  if (typeof window === "undefined") return undefined;
  return window.webkit?.messageHandlers?.tavrin;
}

export function hostAvailable(): boolean {
  return bridge() !== undefined;
}

export async function invokeHost<C extends HostCommand>(
  cmd: C,
  args: HostCommands[C]["args"],
): Promise<HostCommands[C]["reply"]> {
  const handler = bridge();
  if (handler === undefined) throw new Error("The desktop host is not available.");
  return (await handler.postMessage({ cmd, ...args })) as HostCommands[C]["reply"];
}

// The host delivers an event only while the page has asked for it, and the
// page may have several listeners for one event: ask on the first, stop on
// the last.
const listenerCounts = new Map<HostEvent, number>();

function changeCount(event: HostEvent, by: number): number {
  const count = (listenerCounts.get(event) ?? 0) + by;
  listenerCounts.set(event, count);
  return count;
}

export async function listenHost(event: HostEvent, listener: (payload: unknown) => void): Promise<Unlisten> {
  const type = "tavrin-host:" + event;
  const onEvent = (domEvent: Event) => listener((domEvent as CustomEvent).detail);
  window.addEventListener(type, onEvent);
  if (changeCount(event, 1) === 1) {
    try {
      await invokeHost("listen", { event });
    } catch (error) {
      window.removeEventListener(type, onEvent);
      changeCount(event, -1);
      throw error;
    }
  }
  let listening = true;
  return () => {
    if (!listening) return;
    listening = false;
    window.removeEventListener(type, onEvent);
    if (changeCount(event, -1) === 0) void settle(invokeHost("unlisten", { event }));
  };
}
