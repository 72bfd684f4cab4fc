/*
 * Carries the answer owed for one command and sees that the page gets one. The resolve methods
 * build a value and pass it to answer(), which logs, sends and releases the reply; reject() does
 * the same with an error text. A null reply_ means answered or moved away, and the destructor
 * rejects only when it is still set.
 */
#include "host/gtk/pending_reply.hpp"

#include "host/host_log.hpp"

namespace tavrin::host::gtk {

PendingReply::PendingReply(std::string_view command, JSCContext* context, WebKitScriptMessageReply* reply)
    : command_(command), context_(JSC_CONTEXT(g_object_ref(context))), reply_(webkit_script_message_reply_ref(reply)) {}

PendingReply::PendingReply(PendingReply&& other) noexcept
    : command_(std::move(other.command_)), context_(other.context_), reply_(other.reply_) {
  // Emptying the source keeps its destructor from rejecting the reply or releasing the references
  // that now belong here.
  other.context_ = nullptr;
  other.reply_ = nullptr;
}

PendingReply::~PendingReply() {
  // A reply dropped unanswered would leave the page's promise pending forever.
  if (reply_ != nullptr) reject("The host could not complete " + command_ + ".");
  if (context_ != nullptr) g_object_unref(context_);
}

void PendingReply::answer(JSCValue* value, std::string_view outcome) {
  hostLog("command " + command_ + " " + std::string(outcome));
  webkit_script_message_reply_return_value(reply_, value);
  // The resolve methods pass a newly created value, whose reference is released here.
  g_object_unref(value);
  webkit_script_message_reply_unref(reply_);
  reply_ = nullptr;
}

void PendingReply::resolveNull() { answer(jsc_value_new_null(context_), "ok"); }

void PendingReply::resolve(bool value) { answer(jsc_value_new_boolean(context_, value), value ? "ok true" : "ok false"); }

void PendingReply::resolve(const std::string& value) { answer(jsc_value_new_string(context_, value.c_str()), "ok"); }

void PendingReply::reject(const std::string& message) {
  hostLog("command " + command_ + " refused: " + message);
  webkit_script_message_reply_return_error_message(reply_, message.c_str());
  webkit_script_message_reply_unref(reply_);
  reply_ = nullptr;
}

}  // namespace tavrin::host::gtk
