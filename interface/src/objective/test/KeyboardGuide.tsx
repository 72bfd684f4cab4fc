import { keyboardGuide } from "./keyboardGuide";
import "./keyboardGuide.css";

// Every key the test screen answers to, where, and what it does.
export function KeyboardGuide() {
  return (
    <table class="keyboard-guide">
      <caption>Keyboard</caption>
      <thead>
        <tr>
          <th scope="col">Keys</th>
          <th scope="col">Where</th>
          <th scope="col">What happens</th>
        </tr>
      </thead>
      <tbody>
        {keyboardGuide.map(({ keys, where, does }) => (
          <tr key={keys + where}>
            <td>
              <kbd>{keys}</kbd>
            </td>
            <td>{where}</td>
            <td>{does}</td>
          </tr>
        ))}
      </tbody>
    </table>
  );
}
