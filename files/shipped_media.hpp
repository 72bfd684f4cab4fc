#pragma once

#include <optional>
#include <string_view>

#include "core/import/shipped_files.hpp"
#include "files/file_table.hpp"

namespace tavrin::files {

// The file table as the engine reads the application's own media when it
// exports a package that names them; each front hands it to its engine.
inline import::ShippedFiles shippedMedia() {
  return [](std::string_view address) -> std::optional<store::MediaBlob> {
    std::optional<ServedFile> file = shippedFile(address);
    if (!file) return std::nullopt;
    return store::MediaBlob{std::move(file->bytes), std::move(file->contentType)};
  };
}

}  // namespace tavrin::files
