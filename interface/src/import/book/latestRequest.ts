// A question asked of the engine again after every change of what it is
// about, answered for the newest version only. While one request is out,
// later changes wait as one: the newest replaces any older waiting one, and
// an answer that a newer request has overtaken is not shown, so what the
// panel shows never steps back to an older state.
export class LatestRequest<Question, Answer> {
  private out = false;
  private waiting: { question: Question } | null = null;
  private closed = false;

  constructor(
    private readonly ask: (question: Question) => Promise<Answer>,
    private readonly onAnswer: (question: Question, answer: Answer) => void,
    private readonly onFailure: (failure: unknown) => void,
  ) {}

  request(question: Question): void {
    if (this.closed) return;
    if (this.out) {
      this.waiting = { question };
      return;
    }
    this.send(question);
  }

  close(): void {
    this.closed = true;
    this.waiting = null;
  }

  private send(question: Question): void {
    this.out = true;
    const overtaken = () => this.closed || this.waiting !== null;
    this.ask(question)
      .then(
        (answer) => {
          if (!overtaken()) this.onAnswer(question, answer);
        },
        (failure: unknown) => {
          if (!overtaken()) this.onFailure(failure);
        },
      )
      .finally(() => {
        this.out = false;
        const next = this.waiting;
        this.waiting = null;
        if (next !== null && !this.closed) this.send(next.question);
      });
  }
}
