#include "asset_scheme.h"

#include <string>

#include "config.h"
#include "file_commands.h"
#include "gobject_ptr.h"
#include "percent.h"
#include "scheme_response.h"

namespace orvelle::platform {
namespace {

std::string mime_type_for(const std::string& path) {
  gboolean uncertain = FALSE;
  GCharPtr content_type(g_content_type_guess(path.c_str(), nullptr, 0, &uncertain));
  GCharPtr mime(g_content_type_get_mime_type(content_type.get()));
  return mime ? mime.get() : "application/octet-stream";
}

// Runs on a worker thread: the read is bounded (read_image), but a large picture still
// takes a moment that the window should not wait for.
void read_in_thread(GTask* task, gpointer, gpointer data, GCancellable*) {
  const auto* path = static_cast<const std::string*>(data);
  Result<std::string> bytes = files::read_image(*path);
  if (!bytes.ok()) {
    return g_task_return_new_error(task, G_IO_ERROR, G_IO_ERROR_FAILED, "%s",
                                   bytes.error().c_str());
  }
  // The task owns the bytes from here until on_read takes them back.
  g_task_return_pointer(task, bytes_from_string(std::move(bytes).value()).release(),
                        reinterpret_cast<GDestroyNotify>(g_bytes_unref));
}

// Back on the main thread: a file that is missing, unreadable, not a regular file, too large
// or too large to decode fails like a broken image.
void on_read(GObject*, GAsyncResult* result, gpointer data) {
  auto* request = static_cast<WebKitURISchemeRequest*>(data);
  auto held = adopt(request);
  GTask* task = G_TASK(result);
  ErrorSlot error;
  GBytesPtr bytes(static_cast<GBytes*>(g_task_propagate_pointer(task, error.out())));
  if (!bytes) {
    return webkit_uri_scheme_request_finish_error(request, error.get());
  }
  const auto* path = static_cast<const std::string*>(g_task_get_task_data(task));
  auto stream = adopt(g_memory_input_stream_new_from_bytes(bytes.get()));
  webkit_uri_scheme_request_finish(request, stream.get(),
                                   static_cast<gint64>(g_bytes_get_size(bytes.get())),
                                   mime_type_for(*path).c_str());
}

void on_asset_request(WebKitURISchemeRequest* request, gpointer) {
  auto* path = new std::string(percent::decode_lenient(request_path(request)));
  auto task = adopt(g_task_new(nullptr, nullptr, on_read, g_object_ref(request)));
  g_task_set_task_data(task.get(), path, [](gpointer data) { delete static_cast<std::string*>(data); });
  g_task_run_in_thread(task.get(), read_in_thread);
}

}  // namespace

void register_asset_scheme(WebKitWebContext* context) {
  webkit_web_context_register_uri_scheme(context, std::string(config::asset_scheme).c_str(),
                                         on_asset_request, nullptr, nullptr);
}

}  // namespace orvelle::platform
