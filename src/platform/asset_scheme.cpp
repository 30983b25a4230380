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

// Any file the user can read; a missing or unreadable one fails like a broken image.
void on_asset_request(WebKitURISchemeRequest* request, gpointer) {
  const std::string path = percent::decode_lenient(request_path(request));
  auto file = adopt(g_file_new_for_path(path.c_str()));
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
