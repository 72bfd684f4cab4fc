#pragma once

#include <string>

namespace tavrin::store {

// A random version-4 UUID in its usual lower-case text form.
std::string randomUuid();

}  // namespace tavrin::store
