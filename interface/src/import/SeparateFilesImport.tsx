// A complete test whose sections, keys and media are separate files.
export function SeparateFilesImport() {
  return <p>Import a complete test when sections and audio are already separate files.</p>;
}
