#include "api/dispatcher.hpp"

namespace tavrin::api {

void registerContentOperations(Dispatcher&) {}

}  // namespace tavrin::api
