#include "asset_scheme.h"

#include <string>

#include "config.h"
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

// Only regular files are served. A document may name /dev/zero or /dev/urandom, which never
// end, or a FIFO, whose open blocks the main loop until a writer comes: those fail like a
// missing image instead.
bool is_regular_file(GFile* file) {
  GFileInfo* raw_info = g_file_query_info(file, G_FILE_ATTRIBUTE_STANDARD_TYPE,
                                          G_FILE_QUERY_INFO_NONE, nullptr, nullptr);
  if (raw_info == nullptr) return false;
  auto info = adopt(raw_info);
  return g_file_info_get_file_type(info.get()) == G_FILE_TYPE_REGULAR;
}

// Any regular file the user can read; a missing or unreadable one fails like a broken image.
void on_asset_request(WebKitURISchemeRequest* request, gpointer) {
  const std::string path = percent::decode_lenient(request_path(request));
  auto file = adopt(g_file_new_for_path(path.c_str()));
  if (!is_regular_file(file.get())) {
    GError* refusal = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_REGULAR_FILE,
                                          "not a regular file");
    webkit_uri_scheme_request_finish_error(request, refusal);
    g_error_free(refusal);
    return;
  }
  ErrorSlot error;
  GFileInputStream* raw_stream = g_file_read(file.get(), nullptr, error.out());
  if (raw_stream == nullptr) {
    return webkit_uri_scheme_request_finish_error(request, const_cast<GError*>(error.get()));
  }
  auto stream = adopt(raw_stream);
  gint64 size = -1;
  if (GFileInfo* raw_info = g_file_input_stream_query_info(
          stream.get(), G_FILE_ATTRIBUTE_STANDARD_SIZE, nullptr, nullptr)) {
    auto info = adopt(raw_info);
    size = g_file_info_get_size(info.get());
  }
  webkit_uri_scheme_request_finish(request, G_INPUT_STREAM(stream.get()), size,
                                   mime_type_for(path).c_str());
}

}  // namespace

void register_asset_scheme(WebKitWebContext* context) {
  webkit_web_context_register_uri_scheme(context, std::string(config::asset_scheme).c_str(),
                                         on_asset_request, nullptr, nullptr);
}

}  // namespace orvelle::platform
