interface NotesPanelProps {
  openId: string;
  onClose: () => void;
  onSelect: (id: string) => void;
}

// Placeholder until the notes panel lands.
export function NotesPanel(_props: NotesPanelProps) {
  return <aside class="notes-panel" />;
}
