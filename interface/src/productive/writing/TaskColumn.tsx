import { ImageViewer } from "../../objective/groups/ImageViewer";
import type { WritingTask } from "../workSession";

// The task on screen: its heading, the time and length advice, the prompt
// and its visual.
export function TaskColumn({ task, index }: { task: WritingTask; index: 0 | 1 }) {
  const minutes = index === 0 ? 20 : 40;
  return (
    <section class="writing-column writing-task">
      <h2>{`WRITING TASK ${index + 1}`}</h2>
      <p class="writing-advice">{`Spend about ${minutes} minutes on this task. Write at least ${task.minWords} words.`}</p>
      <p class="writing-prompt">{task.prompt}</p>
      {task.image !== undefined && task.image !== "" && (
        <ImageViewer reference={task.image} alt="Academic Writing task visual" />
      )}
    </section>
  );
}
