/*
 * Reads the two std::chrono clocks in whole milliseconds through one shared instance.
 */
#include "core/store/time_source.hpp"

#include <chrono>

namespace tavrin::store {

namespace {

class SystemTimeSource final : public TimeSource {
 public:
  int64_t wallMilliseconds() override {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  }
  int64_t monotonicMilliseconds() override {
    using namespace std::chrono;
    // The starting point of steady_clock is unspecified, so only the difference of two readings
    // has a meaning.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
  }
};

}  // namespace

TimeSource& systemTimeSource() {
  static SystemTimeSource source;
  return source;
}

}  // namespace tavrin::store
