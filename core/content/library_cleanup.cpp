#include "core/content/library_cleanup.hpp"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/store/store_transaction.hpp"

namespace tavrin::content {

namespace {

using store::StoreTransaction;

std::string libraryKey(std::string_view id) { return "library:" + std::string(id); }

bool isRetired(const Json& libraryId) {
  if (!libraryId.is_string()) return false;
  const auto& id = libraryId.get_ref<const std::string&>();
  return std::find(kRetiredLibraryIds.begin(), kRetiredLibraryIds.end(), id) != kRetiredLibraryIds.end();
}

// What makes a session of its kind worth keeping once its test is gone: an
// objective session with an identity, a productive one not yet finished.
using SessionRule = std::function<bool(const Json& session)>;

bool isUnfinishedWork(const Json& session) {
  auto finished = session.find("finished");
  return finished != session.end() && finished->is_boolean() && !finished->get<bool>();
}

bool hasSessionId(const Json& session) {
  auto id = session.find("id");
  return id != session.end() && id->is_string() && !id->get_ref<const std::string&>().empty();
}

// A session left behind by a retired test: it names one, that test is no
// longer in the library, and the session's own rule holds.
Result<bool> isStale(StoreTransaction& changes, const Json& session, const SessionRule& rule) {
  if (!session.is_object()) return false;
  auto libraryId = session.find("libraryId");
  if (libraryId == session.end() || !isRetired(*libraryId)) return false;
  if (TAVRIN_TRY(changes.hasRecord(libraryKey(libraryId->get_ref<const std::string&>())))) return false;
  return rule(session);
}

// The stored record and the journal copy are judged together: both (or the
// only one present) must be stale. When they disagree the session belongs to
// another test in one of its copies, and it is left alone.
Result<Unit> removeStaleSession(StoreTransaction& changes, store::Journal& journal, const std::string& name,
                                const SessionRule& rule) {
  std::vector<Json> present;
  // A cleared running-session record holds null: there is no session in it.
  if (std::optional<Json> stored = TAVRIN_TRY(changes.getRecord(name)); stored && !stored->is_null())
    present.push_back(std::move(*stored));
  // A journal that cannot be read might hold this test's session or another's:
  // the session is then left alone rather than judged on one copy.
  Result<std::optional<Json>> journalled = journal.read(name);
  if (!journalled.ok()) return Unit{};
  if (journalled.value() && !journalled.value()->is_null()) present.push_back(std::move(*journalled.value()));
  if (present.empty()) return Unit{};
  for (const Json& session : present)
    if (!TAVRIN_TRY(isStale(changes, session, rule))) return Unit{};

  TAVRIN_TRY(changes.deleteRecord(name));
  // Within the clean-up's transaction: a journal entry that stays would bring
  // the session back, so its failure undoes the deletion as well.
  return journal.remove(name);
}

}  // namespace

Result<Unit> runLegacyLibraryCleanup(store::LocalStore& store, store::Journal& journal) {
  // The transaction runs in the queue's turn, after the queued writes.
  const std::string marker(kLegacyCleanupMarker);
  return store.transaction([&](StoreTransaction& changes) -> Result<Unit> {
    if (TAVRIN_TRY(changes.hasRecord(marker))) return Unit{};
    for (std::string_view id : kRetiredLibraryIds) TAVRIN_TRY(changes.deleteRecord(libraryKey(id)));
    TAVRIN_TRY(removeStaleSession(changes, journal, "work.session", isUnfinishedWork));
    TAVRIN_TRY(removeStaleSession(changes, journal, "borvan.session", hasSessionId));
    return changes.putRecord(marker, "done");
  });
}

}  // namespace tavrin::content
