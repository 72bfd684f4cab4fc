#pragma once

#include "core/import/document_readers.hpp"

namespace tavrin::testing {

// The reader processes of the engine tests that read documents without an
// engine, with the engine's own limits: every test that reads a PDF or
// DOCX reads it as the engine does, in a process of its own.
inline import::DocumentReaders& documentReaders() {
  static import::DocumentReaders readers;
  return readers;
}

}  // namespace tavrin::testing
