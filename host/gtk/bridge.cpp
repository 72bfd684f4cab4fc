#include "host/gtk/bridge.hpp"

#include <optional>

#include "core/engine.hpp"
#include "core/import/source_folder.hpp"
#include "core/store/backup_format.hpp"
#include "host/base64.hpp"
#include "host/bundle_export.hpp"
#include "host/exit_flag.hpp"
#include "host/gtk/pending_reply.hpp"
#include "host/host_log.hpp"

namespace tavrin::host::gtk {

namespace {

// The property `name` of the message, as an owned reference (or null).
JSCValue* property(JSCValue* message, const char* name) { return jsc_value_object_get_property(message, name); }

// Nothing is converted: a missing property, or a number such as 5, gives no value, while an empty
// string is a value. Callers rely on that difference to reject a command or fall back to a
// default.
std::optional<std::string> stringProperty(JSCValue* message, const char* name) {
  JSCValue* value = property(message, name);
  std::optional<std::string> result;
  if (value != nullptr && jsc_value_is_string(value)) {
    char* text = jsc_value_to_string(value);
    result = text;
    g_free(text);
  }
  if (value != nullptr) g_object_unref(value);
  return result;
}

// Only a real boolean counts, so on: 1 or on: "true" gives no value and set_fullscreen rejects it.
std::optional<bool> booleanProperty(JSCValue* message, const char* name) {
  JSCValue* value = property(message, name);
  std::optional<bool> result;
  if (value != nullptr && jsc_value_is_boolean(value)) result = jsc_value_to_boolean(value);
  if (value != nullptr) g_object_unref(value);
  return result;
}

// WebKit hands script messages over as plain values: a Uint8Array or an
// ArrayBuffer arrives as an object of numbered properties (or empty), so the
// page sends file bytes as one base64 string, which crosses intact and decodes
// in one pass.
std::optional<GBytes*> decodedBytes(const std::string& text) {
  // Text that does not decode gives no value, which writeFile turns into a rejection before any
  // file is touched.
  std::optional<std::string> bytes = decodeBase64(text);
  if (!bytes) return std::nullopt;
  // The GBytes points into this heap string instead of copying it, and its free function deletes
  // the string with the last reference.
  auto* owned = new std::string(std::move(*bytes));
  return g_bytes_new_with_free_func(
      owned->data(), owned->size(), [](gpointer p) { delete static_cast<std::string*>(p); }, owned);
}

// Answers a reply that waited for engine work with its outcome, and lets it go.
void answerOnce(PendingReply* waiting, const Result<std::string>& outcome) {
  if (outcome.ok())
    waiting->resolve(outcome.value());
  else
    waiting->reject(outcome.failure().message);
  delete waiting;
}

// Hands `task` to the main loop from any thread.
void onMainLoop(std::function<void()> task) {
  // A caller that already owns the main context has the task run at once; from another thread it
  // is queued. The last callback deletes the task in both cases.
  g_main_context_invoke_full(
      nullptr, G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      new std::function<void()>(std::move(task)),
      [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

}  // namespace

// Splits a step in two: `work` runs on the engine's thread and must leave GTK and WebKit objects
// alone, while `done` runs on the main loop and may use them. Both run after the caller has
// returned, so they must own what they capture or hold pointers that live long enough.
template <typename T>
void Bridge::afterEngineWork(std::function<Result<T>(Engine&)> work, std::function<void(Result<T>)> done) {
  // The engine pointer is copied into the job so that the worker thread never reads hooks_.
  hooks_.runOnEngine([engine = hooks_.engine, work = std::move(work), done = std::move(done)] {
    Result<T> outcome = work(*engine);
    onMainLoop([done, outcome = std::move(outcome)]() mutable { done(std::move(outcome)); });
  });
}

void Bridge::receive(JSCValue* message, WebKitScriptMessageReply* reply) {
  JSCContext* context = jsc_value_get_context(message);
  std::optional<std::string> name;
  // A message that is a bare string or number has no properties to look up; it keeps an empty name
  // and gets the rejection below.
  if (jsc_value_is_object(message)) name = stringProperty(message, "cmd");
  if (!name) {
    PendingReply(std::string_view("(none)"), context, reply).reject("A host command is an object with a cmd name.");
    return;
  }
  std::optional<BridgeCommand> command = bridgeCommandNamed(*name);
  if (!command) {
    PendingReply(*name, context, reply).reject("Unknown host command: " + *name);
    return;
  }
  run(*command, message, PendingReply(*name, context, reply));
}

void Bridge::run(BridgeCommand command, JSCValue* message, PendingReply reply) {
  switch (command) {
    case BridgeCommand::ConfirmExit:
      confirmExit();
      reply.resolveNull();
      // Leave the handler before the loop is asked to end, so the answer to
      // the page is sent first.
      g_idle_add_once([](gpointer self) { static_cast<Bridge*>(self)->hooks_.requestApplicationExit(); }, this);
      return;
    case BridgeCommand::SaveDialog:
      openSaveDialog(stringProperty(message, "defaultPath").value_or(""), std::move(reply));
      return;
    case BridgeCommand::WriteFile: {
      std::optional<std::string> path = stringProperty(message, "path");
      if (!path) return reply.reject("write_file needs a path.");
      return writeFile(*path, stringProperty(message, "base64"), std::move(reply));
    }
    case BridgeCommand::MessageDialog:
      showMessage(stringProperty(message, "message").value_or(""), std::move(reply));
      return;
    case BridgeCommand::SetFullscreen: {
      std::optional<bool> on = booleanProperty(message, "on");
      if (!on) return reply.reject("set_fullscreen needs on: true or false.");
      if (*on)
        gtk_window_fullscreen(window_);
      else
        gtk_window_unfullscreen(window_);
      return reply.resolveNull();
    }
    case BridgeCommand::IsFullscreen:
      return reply.resolve(static_cast<bool>(gtk_window_is_fullscreen(window_)));
    case BridgeCommand::ExportBundle: {
      std::optional<std::string> id = stringProperty(message, "id");
      if (!id) return reply.reject("export_bundle needs the id of a library test.");
      return exportBundle(*id, std::move(reply));
    }
    case BridgeCommand::BackupData:
      return backUpData(std::move(reply));
    case BridgeCommand::RestoreBackup:
      return restoreBackup(std::move(reply));
    case BridgeCommand::AddSourceFolder:
      return addSourceFolder(std::move(reply));
    case BridgeCommand::Listen:
    case BridgeCommand::Unlisten: {
      std::optional<std::string> event = stringProperty(message, "event");
      if (!event || !isHostEvent(*event)) return reply.reject("Unknown host event: " + event.value_or(""));
      reply.describe(*event);
      if (command == BridgeCommand::Listen)
        subscriptions_.listen(*event);
      else
        subscriptions_.unlisten(*event);
      return reply.resolveNull();
    }
  }
}

void Bridge::chooseSavePath(const std::string& defaultPath, std::function<void(std::optional<std::string>)> chosen) {
  std::string name;
  std::string folder;
  if (!defaultPath.empty()) {
    char* base = g_path_get_basename(defaultPath.c_str());
    name = base;
    g_free(base);
    if (g_path_is_absolute(defaultPath.c_str())) {
      char* parent = g_path_get_dirname(defaultPath.c_str());
      folder = parent;
      g_free(parent);
    }
  }
  // Never the working folder, which for a window started from a terminal is
  // wherever that terminal stood.
  if (folder.empty()) {
    const char* documents = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS);
    folder = documents != nullptr && g_file_test(documents, G_FILE_TEST_IS_DIR) ? documents : g_get_home_dir();
  }
  choosePath(GTK_FILE_CHOOSER_ACTION_SAVE, "Save File", name, folder, std::move(chosen));
}

// The open dialog starts in the home folder, never in "Recent": GTK 4.8 reads
// the recent files' list when that view is shown, and crashes inside GLib on
// an entry that names no application (as the save dialog's own entries can).
void Bridge::chooseOpenPath(std::function<void(std::optional<std::string>)> chosen) {
  choosePath(GTK_FILE_CHOOSER_ACTION_OPEN, "Open File", "", g_get_home_dir(), std::move(chosen));
}

void Bridge::choosePath(GtkFileChooserAction action, const char* title, const std::string& name,
                        const std::string& folder, std::function<void(std::optional<std::string>)> chosen) {
  GtkFileChooserNative* chooser = gtk_file_chooser_native_new(title, window_, action, nullptr, nullptr);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser), TRUE);
  if (!name.empty()) gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(chooser), name.c_str());
  if (!folder.empty()) {
    GFile* file = g_file_new_for_path(folder.c_str());
    gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(chooser), file, nullptr);
    g_object_unref(file);
  }

  showChooser(chooser, std::move(chosen));
}

void Bridge::showChooser(GtkFileChooserNative* chooser, std::function<void(std::optional<std::string>)> chosen) {
  using Chosen = std::function<void(std::optional<std::string>)>;
  g_signal_connect(chooser, "response", G_CALLBACK(+[](GtkNativeDialog* dialog, int response, gpointer data) {
                     auto* done = static_cast<Chosen*>(data);
                     std::optional<std::string> path;
                     if (response == GTK_RESPONSE_ACCEPT) {
                       GFile* file = gtk_file_chooser_get_file(GTK_FILE_CHOOSER(dialog));
                       char* chosenPath = file != nullptr ? g_file_get_path(file) : nullptr;
                       if (chosenPath != nullptr) path = chosenPath;
                       g_free(chosenPath);
                       if (file != nullptr) g_object_unref(file);
                     }
                     (*done)(std::move(path));
                     delete done;
                     g_object_unref(dialog);
                   }),
                   new Chosen(std::move(chosen)));
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
}

// The folder's files reach the engine straight from the disk, on its own
// worker; the page gets only their rows, as JSON text, or null when the user
// cancels.
void Bridge::addSourceFolder(PendingReply reply) {
  if (hooks_.engine == nullptr || !hooks_.runOnEngine) return reply.reject("No engine is open in this window.");
  auto* waiting = new PendingReply(std::move(reply));
  choosePath(
      GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, "Choose Folder", "", g_get_home_dir(),
      [this, waiting](std::optional<std::string> folder) {
        answerWithEngineWork(folder, waiting, [](Engine& engine, const std::string& chosen) -> Result<std::string> {
          std::vector<import::AddedFile> added =
              TAVRIN_TRY(import::addSourceFolder(chosen, engine.library().staging(), engine.documentReaders()));
          Json rows = Json::array();
          for (const import::AddedFile& one : added) rows.push_back(import::toJson(one));
          return jsonText(rows);
        });
      });
}

void Bridge::openSaveDialog(const std::string& defaultPath, PendingReply reply) {
  // The reply has to outlive this call, so it waits on the heap for the dialog's response; both
  // outcomes below answer it before it is deleted.
  auto* waiting = new PendingReply(std::move(reply));
  chooseSavePath(defaultPath, [this, waiting](std::optional<std::string> path) {
    if (path) {
      // Granted before the page learns the path, so a write_file sent in response finds it
      // allowed.
      granted_.grant(*path);
      waiting->resolve(*path);
    } else {
      waiting->resolveNull();
    }
    delete waiting;
  });
}

// The bundle never crosses the bridge: the engine writes it straight to the
// path the user chose, on its own worker, while the window goes on. First
// the name to offer, which needs the stored test, then the dialog, then the
// writing; a test the library lacks is refused before any dialog opens.
void Bridge::exportBundle(const std::string& id, PendingReply reply) {
  if (hooks_.engine == nullptr || !hooks_.runOnEngine) return reply.reject("No engine is open in this window.");
  auto* waiting = new PendingReply(std::move(reply));
  afterEngineWork<std::string>(
      [id](Engine& engine) { return offeredBundleName(engine, id); },
      [this, waiting, id](Result<std::string> name) {
        if (!name.ok()) {
          waiting->reject(name.failure().message);
          delete waiting;
          return;
        }
        chooseSavePath(name.value(), [this, waiting, id](std::optional<std::string> path) {
          answerWithEngineWork(path, waiting, [id](Engine& engine, const std::string& chosen) -> Result<std::string> {
            TAVRIN_TRY(writeBundleTo(engine, id, chosen));
            return chosen;
          });
        });
      });
}

void Bridge::answerWithEngineWork(const std::optional<std::string>& path, PendingReply* waiting,
                                  std::function<Result<std::string>(Engine&, const std::string&)> work) {
  if (!path) {
    waiting->resolveNull();
    delete waiting;
    return;
  }
  afterEngineWork<std::string>([path = *path, work = std::move(work)](Engine& engine) { return work(engine, path); },
                               [waiting](Result<std::string> done) { answerOnce(waiting, done); });
}

// A backup never crosses the bridge either: the engine writes it to the
// chosen path on its worker, in order with the page's calls, so every answer
// the page has had is in it.
void Bridge::backUpData(PendingReply reply) {
  if (hooks_.engine == nullptr || !hooks_.runOnEngine) return reply.reject("No engine is open in this window.");
  auto* waiting = new PendingReply(std::move(reply));
  std::string offered = store::backupFileName(hooks_.engine->time().wallMilliseconds());
  chooseSavePath(offered, [this, waiting](std::optional<std::string> path) {
    answerWithEngineWork(path, waiting, [](Engine& engine, const std::string& chosen) -> Result<std::string> {
      TAVRIN_TRY(engine.backUpData(chosen));
      return chosen;
    });
  });
}

// The file chosen in the open dialog is read by the engine alone; the page
// never names a path it could read.
void Bridge::restoreBackup(PendingReply reply) {
  if (!hooks_.restoreBackup || !hooks_.runOnEngine) return reply.reject("No engine is open in this window.");
  auto* waiting = new PendingReply(std::move(reply));
  chooseOpenPath([this, waiting](std::optional<std::string> path) {
    answerWithEngineWork(path, waiting,
                         [this](Engine&, const std::string& chosen) { return hooks_.restoreBackup(chosen); });
  });
}

void Bridge::writeFile(const std::string& path, const std::optional<std::string>& base64, PendingReply reply) {
  // The grant is checked first, so contents meant for any other path are not even decoded.
  if (!granted_.isGranted(path))
    return reply.reject("Writing is allowed only to a file chosen in the save dialog: " + path);
  std::optional<GBytes*> contents = base64 ? decodedBytes(*base64) : std::nullopt;
  if (!contents) return reply.reject("write_file needs the file's bytes as a base64 string.");

  GFile* file = g_file_new_for_path(path.c_str());
  // The write finishes after this call returns, so the completion callback owns the reply and
  // deletes it once answered.
  auto* waiting = new PendingReply(std::move(reply));
  // Replaced through a temporary file, so an existing file is never left half written.
  g_file_replace_contents_bytes_async(
      file, *contents, nullptr, FALSE, G_FILE_CREATE_REPLACE_DESTINATION, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        auto* done = static_cast<PendingReply*>(data);
        GError* error = nullptr;
        if (g_file_replace_contents_finish(G_FILE(source), result, nullptr, &error)) {
          done->resolveNull();
        } else {
          done->reject(error->message);
          g_error_free(error);
        }
        delete done;
      },
      waiting);
  // The pending write keeps its own references to the bytes and the file, so the local ones can go
  // now.
  g_bytes_unref(*contents);
  g_object_unref(file);
}

void Bridge::showMessage(const std::string& text, PendingReply reply) {
  // The text is passed as an argument to "%s", so a message such as "50% done" is shown literally
  // and not read as a format.
  GtkWidget* dialog = gtk_message_dialog_new(window_, GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                                             GTK_MESSAGE_INFO, GTK_BUTTONS_OK, "%s", text.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), "Tavrin");
  auto* waiting = new PendingReply(std::move(reply));
  // Closing the dialog also arrives as a response, so the page gets the same null answer whether
  // the user presses OK or closes it.
  g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkDialog* shown, int, gpointer data) {
                     auto* done = static_cast<PendingReply*>(data);
                     done->resolveNull();
                     delete done;
                     gtk_window_destroy(GTK_WINDOW(shown));
                   }),
                   waiting);
  gtk_window_present(GTK_WINDOW(dialog));
}

void Bridge::emit(std::string_view event) {
  std::string name(event);
  // An event without a view or a listener is dropped, not queued: a page that subscribes later
  // will not receive it.
  if (view_ == nullptr || !subscriptions_.isListening(name)) {
    hostLog("event " + name + " dropped (no listener)");
    return;
  }
  // Logged when handed over: a page that answers at once with confirm_exit
  // ends the process before the evaluation's own completion arrives.
  hostLog("event " + name + " delivered");
  std::string script = eventDispatchScript(name);
  webkit_web_view_evaluate_javascript(
      view_, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr, nullptr,
      [](GObject* view, GAsyncResult* result, gpointer data) {
        // This is the heap copy of the name made for the callback, since the evaluation ends after
        // emit has returned; it is deleted on success and failure alike.
        std::string* event = static_cast<std::string*>(data);
        GError* error = nullptr;
        JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error);
        if (value != nullptr) g_object_unref(value);
        if (error != nullptr) {
          // The close or quit has already been refused; a page that cannot
          // take the event simply does not answer it.
          hostLog("event " + *event + " failed in the page: " + error->message);
          g_error_free(error);
        }
        delete event;
      },
      new std::string(name));
}

}  // namespace tavrin::host::gtk
