#pragma once

#include <webkit/webkit.h>

#include <string>
#include <string_view>

namespace tavrin::host::gtk {

// One answer owed to the page. It keeps the reply and its script context alive
// across dialogs, logs the outcome of the command, and must be answered once.
class PendingReply {
 public:
  PendingReply(std::string_view command, JSCContext* context, WebKitScriptMessageReply* reply);
  PendingReply(PendingReply&& other) noexcept;
  PendingReply& operator=(PendingReply&&) = delete;
  ~PendingReply();

  // Adds a detail to the logged command, such as the event of `listen`.
  void describe(std::string_view detail) {
    command_.push_back(' ');
    command_.append(detail);
  }

  void resolveNull();
  void resolve(bool value);
  void resolve(const std::string& value);
  void reject(const std::string& message);

 private:
  void answer(JSCValue* value, std::string_view outcome);

  std::string command_;
  JSCContext* context_;
  WebKitScriptMessageReply* reply_;
};

}  // namespace tavrin::host::gtk
