/*
 * Builds the JSON a new test starts from, with placeholder titles to edit.
 */
#include "core/import/new_package.hpp"

#include "core/store/random_id.hpp"

namespace tavrin::import {

Json newTestPackage(store::TimeSource& time) {
  // `applyJsonSource` takes an object with format version 2 as a whole package.
  return Json{{"formatVersion", 2},
              {"id", store::randomUuid()},
              {"book", "My local papers"},
              {"test", 1},
              {"module", "Academic"},
              {"title", "Imported test"},
              {"createdAt", time.wallMilliseconds()},
              {"sections", Json::object()}};
}

}  // namespace tavrin::import
