import type { Page } from "@playwright/test";

// A practice book as a user would hold it: printed to PDF by the browser
// from HTML, so its pages have real selectable text in the order the page
// draws it. One test of four sections on eleven pages, and the questions
// as the test types them into the builder again from those pages.

export interface BookGroup {
  type: "gap" | "mcq" | "mcq-multi" | "matching" | "tf-ng" | "yn-ng";
  first: number;
  last: number;
  instructions: string;
  completion?: string;
  // The shared question and options of "mcq-multi", the options of "matching".
  prompt?: string;
  shared?: string[];
  // One prompt per question; "mcq" questions also have their options.
  prompts: string[];
  options?: string[];
  answers: string[];
}

export interface BookPart {
  page: number;
  title?: string;
  passage?: string;
  groups: BookGroup[];
}

const words = [
  "amber", "birch", "cedar", "dune", "ember", "fern", "grove", "harbour", "island", "jasmine",
  "kettle", "lantern", "meadow", "nutmeg", "orchard", "pebble", "quarry", "river", "saffron", "timber",
  "umbrella", "valley", "willow", "yarrow", "zephyr", "anchor", "bramble", "canyon", "delta", "estuary",
  "falcon", "glacier", "heron", "inlet", "juniper", "kestrel", "lagoon", "marsh", "nectar", "oasis",
];

const range = (first: number, last: number) => Array.from({ length: last - first + 1 }, (_, i) => first + i);
const wordsFor = (first: number, last: number) => range(first, last).map((n) => words[n - 1]);
const gapPrompts = (first: number, last: number, what: string) => range(first, last).map((n) => `${what} ${n}`);
const letters = ["A", "B", "C", "D", "E"];
const sharedMatching = ["A|the museum", "B|the library", "C|the harbour", "D|the park", "E|the station"];

export const listeningParts: BookPart[] = [
  {
    page: 2,
    groups: [
      {
        type: "gap",
        completion: "form completion",
        first: 1,
        last: 10,
        instructions: "Complete the form below. Write ONE WORD ONLY for each answer.",
        prompts: gapPrompts(1, 10, "Booking detail"),
        answers: wordsFor(1, 10),
      },
    ],
  },
  {
    page: 3,
    groups: [
      {
        type: "mcq",
        first: 11,
        last: 15,
        instructions: "Choose the correct letter, A, B or C.",
        prompts: range(11, 15).map((n) => `What does the guide say about stop ${n}?`),
        options: range(11, 15).map(() => "A it opens early\nB it is closed\nC it is free"),
        answers: range(11, 15).map(() => "B"),
      },
      {
        type: "gap",
        completion: "note completion",
        first: 16,
        last: 20,
        instructions: "Complete the notes below.",
        prompts: gapPrompts(16, 20, "Tour note"),
        answers: wordsFor(16, 20),
      },
    ],
  },
  {
    page: 4,
    groups: [
      {
        type: "mcq-multi",
        first: 21,
        last: 22,
        instructions: "Choose TWO letters, A–E.",
        prompt: "Which TWO problems do the students mention?",
        shared: ["too little time", "missing data", "a broken tool", "a late partner", "an unclear brief"],
        prompts: ["", ""],
        answers: ["A", "C"],
      },
      {
        type: "matching",
        first: 23,
        last: 30,
        instructions: "Where will each activity take place? Choose FIVE answers from the box.",
        shared: sharedMatching,
        prompts: gapPrompts(23, 30, "Activity"),
        answers: range(23, 30).map((n) => letters[n % 5]),
      },
    ],
  },
  {
    page: 5,
    groups: [
      {
        type: "gap",
        completion: "sentence completion",
        first: 31,
        last: 40,
        instructions: "Complete the sentences below. Write ONE WORD ONLY for each answer.",
        prompts: gapPrompts(31, 40, "Lecture point"),
        answers: wordsFor(31, 40),
      },
    ],
  },
];

const passage = (topic: string) =>
  `${topic} has shaped the coast for centuries. Scientists who study it compare old maps with new surveys and ` +
  `find that the shoreline moves a little every year, faster where the rock is soft and slower where it is hard.`;

export const readingParts: BookPart[] = [
  {
    page: 6,
    title: "The tides",
    passage: passage("The tide"),
    groups: [
      {
        type: "tf-ng",
        first: 1,
        last: 7,
        instructions: "Do the following statements agree with the information given in the passage?",
        prompts: range(1, 7).map((n) => `Statement about the tides ${n}.`),
        answers: range(1, 7).map((n) => ["TRUE", "FALSE", "NOT GIVEN"][n % 3]),
      },
      {
        type: "gap",
        completion: "summary completion",
        first: 8,
        last: 13,
        instructions: "Complete the summary below.",
        prompts: gapPrompts(8, 13, "Summary blank"),
        answers: ["colour | color", ...wordsFor(9, 13)],
      },
    ],
  },
  {
    page: 7,
    title: "Coastal towns",
    passage: passage("Erosion"),
    groups: [
      {
        type: "yn-ng",
        first: 14,
        last: 20,
        instructions: "Do the following statements agree with the claims of the writer?",
        prompts: range(14, 20).map((n) => `Claim of the writer ${n}.`),
        answers: range(14, 20).map((n) => ["YES", "NO", "NOT GIVEN"][n % 3]),
      },
      {
        type: "matching",
        first: 21,
        last: 26,
        instructions: "Match each finding with the place it was made.",
        shared: sharedMatching,
        prompts: range(21, 26).map((n) => `Finding ${n}`),
        answers: range(21, 26).map((n) => letters[n % 5]),
      },
    ],
  },
  {
    page: 8,
    title: "Maps of the sea",
    passage: passage("Mapping"),
    groups: [
      {
        type: "mcq",
        first: 27,
        last: 31,
        instructions: "Choose the correct letter, A, B, C or D.",
        prompts: range(27, 31).map((n) => `The writer mentions map ${n} in order to`),
        options: range(27, 31).map(() => "A praise it\nB doubt it\nC date it\nD explain it"),
        answers: range(27, 31).map(() => "D"),
      },
      {
        type: "gap",
        completion: "sentence completion",
        first: 32,
        last: 40,
        instructions: "Complete the sentences below.",
        prompts: gapPrompts(32, 40, "Survey sentence"),
        answers: wordsFor(32, 40),
      },
    ],
  },
];

export const writingPage = 9;
export const speakingPage = 10;
export const answerPages = [11, 12];
export const task1Prompt = "The chart below shows the number of visitors to three museums. Summarise the information.";
export const task2Prompt = "Some people think museums should be free. To what extent do you agree or disagree?";
export const speakingText = {
  part1: "Where do you live?\nDo you like museums?",
  cueCard: "Describe a journey you remember well.",
  part3: "Why do people travel?\nWill travel change in future?",
};

const escape = (text: string) => text.replace(/&/g, "&amp;").replace(/</g, "&lt;");
const lines = (texts: string[]) => texts.map((text) => `<p>${escape(text)}</p>`).join("");

function questionLines(group: BookGroup): string[] {
  const shown = [`Questions ${group.first}–${group.last}`, group.instructions];
  if (group.prompt !== undefined) shown.push(group.prompt);
  shown.push(...(group.shared ?? []).map((option, i) => `${letters[i]} ${option.replace(/^[A-E]\|/, "")}`));
  range(group.first, group.last).forEach((n, i) => {
    if (group.prompts[i] !== "") shown.push(`${n} ${group.prompts[i]} ..........`);
    for (const option of group.options?.[i]?.split("\n") ?? []) shown.push(option);
  });
  return shown;
}

// A drawn figure the test keeps as a crop: boxes of colour, no text, so
// the page's text stays the questions'.
const figure = (colours: string[]) =>
  `<div class="figure">${colours.map((colour, i) => `<div style="height:${40 + i * 30}px;background:${colour}"></div>`).join("")}</div>`;

function bookHtml(): string {
  const pages: string[] = [];
  pages.push(lines(["Practice Book 5", "Test 1", "Listening · Reading · Writing · Speaking"]));
  listeningParts.forEach((part, i) =>
    pages.push(lines([`PART ${i + 1}`]) + part.groups.map((group) => lines(questionLines(group))).join("")),
  );
  readingParts.forEach((part, i) =>
    pages.push(
      lines([`PASSAGE ${i + 1}`, part.title!, part.passage!]) +
        (i === 0 ? figure(["#2a6", "#36c", "#c63"]) : "") +
        part.groups.map((group) => lines(questionLines(group))).join(""),
    ),
  );
  pages.push(lines(["WRITING TASK 1", task1Prompt]) + figure(["#c33", "#3a3", "#33c"]) + lines(["WRITING TASK 2", task2Prompt]));
  pages.push(lines(["SPEAKING", ...speakingText.part1.split("\n"), speakingText.cueCard, ...speakingText.part3.split("\n")]));
  const listeningAnswers = listeningParts.flatMap((part) =>
    part.groups.flatMap((group) => range(group.first, group.last).map((n, i) => `${n} ${group.answers[i]}`)),
  );
  pages.push(lines(["Listening answers", ...listeningAnswers]));
  // Printed as "n) answer": not an answer line the suggestions pick up, so
  // the Reading answers are typed.
  const readingAnswers = readingParts.flatMap((part) =>
    part.groups.flatMap((group) => range(group.first, group.last).map((n, i) => `${n}) ${group.answers[i]}`)),
  );
  pages.push(lines(["Reading answers", ...readingAnswers]));
  const style =
    "@page{size:A4;margin:12mm}body{font:11px sans-serif}p{margin:2px 0}" +
    ".sheet{break-after:page}.figure{display:flex;align-items:flex-end;gap:20px;height:140px;margin:8px 60px}" +
    ".figure div{flex:1}";
  return `<!doctype html><style>${style}</style>${pages.map((page) => `<div class="sheet">${page}</div>`).join("")}`;
}

// The book printed by the browser.
export async function printedBook(page: Page): Promise<Buffer> {
  const printer = await page.context().newPage();
  try {
    await printer.setContent(bookHtml());
    return await printer.pdf({ format: "A4", printBackground: true });
  } finally {
    await printer.close();
  }
}

// A short book of a few pages, each of the given lines.
export async function printedSheets(page: Page, sheets: string[][]): Promise<Buffer> {
  const printer = await page.context().newPage();
  try {
    const body = sheets.map((sheet) => `<div style="break-after:page">${lines(sheet)}</div>`).join("");
    await printer.setContent(`<!doctype html><style>p{margin:2px 0}</style>${body}`);
    return await printer.pdf({ format: "A4" });
  } finally {
    await printer.close();
  }
}

// A long book of numbered pages, as thick as a real practice book.
export async function printedLongBook(page: Page, pages: number): Promise<Buffer> {
  const printer = await page.context().newPage();
  try {
    const sheets = Array.from({ length: pages }, (_, i) => `<p style="break-after:page">Page ${i + 1} of the book</p>`);
    await printer.setContent(`<!doctype html>${sheets.join("")}`);
    return await printer.pdf({ format: "A4" });
  } finally {
    await printer.close();
  }
}

// A PDF written object by object, with a correct cross-reference table, so
// that only what the test means to be wrong with it is wrong.
function writtenPdf(objects: string[], trailerExtra = ""): Buffer {
  let body = "%PDF-1.4\n";
  const offsets: number[] = [];
  objects.forEach((object, i) => {
    offsets.push(Buffer.byteLength(body, "latin1"));
    body += `${i + 1} 0 obj\n${object}\nendobj\n`;
  });
  const xref = Buffer.byteLength(body, "latin1");
  body += `xref\n0 ${objects.length + 1}\n0000000000 65535 f \n`;
  for (const offset of offsets) body += `${String(offset).padStart(10, "0")} 00000 n \n`;
  body += `trailer\n<< /Size ${objects.length + 1} /Root 1 0 R ${trailerExtra}>>\nstartxref\n${xref}\n%%EOF\n`;
  return Buffer.from(body, "latin1");
}

// A well-formed PDF whose page tree holds no page.
export function pdfWithoutPages(): Buffer {
  return writtenPdf(["<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [] /Count 0 >>"]);
}

// A one-page PDF behind the standard security handler, with a user password
// that is not the empty one: a reader cannot open it without the password.
export function passwordProtectedPdf(): Buffer {
  const hex32 = (byte: string) => "<" + byte.repeat(32) + ">";
  return writtenPdf(
    [
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>",
      `<< /Filter /Standard /V 1 /R 2 /O ${hex32("1f")} /U ${hex32("2e")} /P -4 >>`,
    ],
    `/Encrypt 4 0 R /ID [<0123456789abcdef0123456789abcdef> <0123456789abcdef0123456789abcdef>] `,
  );
}
