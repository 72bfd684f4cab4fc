#pragma once

#include "core/common/json.hpp"
#include "core/content/validation_result.hpp"

namespace tavrin::content {

// Checks a test package (format version 2) against its tables: the package
// fields, the objective sections with their papers and keys, the Writing and
// Speaking papers. Every failing rule is one finding; the validated package
// holds only the listed fields with the defaults filled in. Whether any
// section is present, and how the sections fit together, is validatePackage's.
ValidationResult readTestPackage(const Json& value);

}  // namespace tavrin::content
