// Exposes the recordings check to the end-to-end tests, inside a page served
// by tavrin-serve, so that it runs on this browser's own media element.
// Bundled by the tests and evaluated in the page; the product never contains it.
import { startFullMock } from "../../../interface/src/library/startFullMock";
import { preflightAudio } from "../../../interface/src/objective/audio/preflightAudio";
import type { QuestionPaper } from "../../../interface/src/objective/paper";
import { failureText } from "../../../interface/src/shell/failureText";

window.audioHarness = {
  preflight: (paper, playableWithinMs) =>
    preflightAudio(paper as QuestionPaper, { playableWithinMs }).then(
      (checked) => ({ paper: checked }),
      (failure: unknown) => ({ failure: failureText(failure) }),
    ),
  startFullMock: (test) =>
    startFullMock(test as Parameters<typeof startFullMock>[0]).then(
      () => ({}),
      (failure: unknown) => ({ failure: failureText(failure) }),
    ),
};
