#pragma once

#include <map>
#include <mutex>
#include <string>

#include "core/store/asset_ref.hpp"

namespace tavrin::content {

// Media waiting in engine memory to be stored together with a package. The
// interface sends each file as its own raw body before the save that names
// them, so no bytes travel inside JSON; nothing here reaches the database
// until that save commits.
class AssetStaging {
 public:
  // Holds the bytes under `ref`, replacing what was held under it before.
  void stage(const std::string& ref, store::MediaBlob blob);
  // Hands over everything held and forgets it: a save uses what it names
  // and the rest is dropped with it, whatever the save's outcome.
  std::map<std::string, store::MediaBlob> takeAll();
  void discard();

 private:
  std::mutex mutex_;
  std::map<std::string, store::MediaBlob> staged_;
};

}  // namespace tavrin::content
