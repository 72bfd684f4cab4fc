import { vi } from "vitest";

// A stand-in for the window host's message handler: unit tests cannot reach
// the real one, which exists only inside the desktop window.
export interface PendingCommand {
  message: { cmd: string; [name: string]: unknown };
  resolve: (reply: unknown) => void;
  reject: (error: unknown) => void;
}

export interface FakeHost {
  commands: PendingCommand[];
  names: () => string[];
  // Answers every command still waiting, in order, with the reply `answer` gives.
  answerAll: (answer?: (message: PendingCommand["message"]) => unknown) => Promise<void>;
  emit: (event: string, payload?: unknown) => void;
}

export const settle = () => new Promise<void>((resolve) => setTimeout(resolve, 0));

export function installFakeHost(): FakeHost {
  const commands: PendingCommand[] = [];
  let answered = 0;
  const page = new EventTarget() as EventTarget & { webkit?: unknown };
  page.webkit = {
    messageHandlers: {
      tavrin: {
        postMessage: (message: PendingCommand["message"]) =>
          new Promise((resolve, reject) => commands.push({ message, resolve, reject })),
      },
    },
  };
  vi.stubGlobal("window", page);
  vi.stubGlobal("document", Object.assign(new EventTarget(), { fullscreenElement: null }));
  return {
    commands,
    names: () => commands.map((command) => command.message.cmd),
    answerAll: async (answer = () => null) => {
      while (answered < commands.length) {
        const command = commands[answered++];
        command.resolve(answer(command.message));
        await settle();
      }
    },
    emit: (event, payload = null) => page.dispatchEvent(new CustomEvent("tavrin-host:" + event, { detail: payload })),
  };
}
