#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/common/json.hpp"
#include "core/common/result.hpp"
#include "core/content/library_staging.hpp"
#include "core/import/document_readers.hpp"
#include "core/import/source_classification.hpp"
#include "core/import/test_details.hpp"

namespace tavrin::import {

// One file of a whole-test import, as the page keeps its row and sends it
// back: the user's assignment beside the automatic guess. A medium's bytes
// wait in the library's staging under `ref` from the moment it is added, so
// the page holds only its name; a text or JSON file keeps its text.
struct StagedFile {
  enum class Kind { Media, Text, Json };

  std::string name;
  std::string section;
  SectionClassification classification;
  bool manuallyAssigned = false;
  Kind kind = Kind::Text;
  // Text: the extracted text. JSON: the file's text, read again when used.
  std::string text;
  // Media: the staged reference, the media type, and the Listening part or
  // Writing task (1 to 4).
  std::string ref;
  std::string type;
  std::int64_t part = 1;
};

// A file just added, with the details of a complete package file among
// them (nothing for any other file).
struct AddedFile {
  StagedFile file;
  std::optional<TestDetails> details;
};

// Adds one file: a medium (by its name's extension, or an audio or image
// media type) is staged as it is, unread, under a new "asset:" reference,
// with the part its name gives ("Part 2", "task-1"; else 1); any other file
// is extracted (extractSourceText's refusals stand), and a ".json" one read
// as JSON (the JSON reader's message when it is none). The section is the
// classification's.
Result<AddedFile> addSourceFile(std::string_view name, std::string_view type, std::string bytes,
                                content::AssetStaging& staging, DocumentReaders& readers);

// Its two halves, for a caller that reads a document beside the engine's
// serial order and stages a medium in it: only the medium touches the
// staging, and only the document may keep a reader busy for long.
Result<AddedFile> stageSourceMedium(std::string_view name, std::string_view type, std::string bytes,
                                    content::AssetStaging& staging);
Result<AddedFile> readSourceDocument(std::string_view name, std::string_view type, const std::string& bytes,
                                     DocumentReaders& readers);

bool isMediaFile(std::string_view name, std::string_view type);
bool isAudioFile(std::string_view name, std::string_view type);

// Whether the row still waits for the user: not yet assigned ("unknown"),
// or an automatic guess below 0.8 that is not "ignore".
bool needsReview(const StagedFile& file);

std::string_view toString(StagedFile::Kind kind);
Json toJson(const StagedFile& file);
// {file, details}, details only for a complete package file.
Json toJson(const AddedFile& added);

}  // namespace tavrin::import
