/*
 * Builds complete in-memory answers for custom-scheme requests: the body becomes a stream, status
 * and headers are attached, and the request is finished with the result.
 */
#include "scheme_response.h"

#include <libsoup/soup.h>

#include "gobject_ptr.h"

namespace orvelle::platform {

std::string_view request_path(WebKitURISchemeRequest* request) {
  const char* path = webkit_uri_scheme_request_get_path(request);
  return path ? path : "";
}

// The string moves to the heap first, so the data pointer stays valid for as long as the bytes are
// referenced; the last release deletes the string.
GBytesPtr bytes_from_string(std::string text) {
  auto* owner = new std::string(std::move(text));
  return GBytesPtr(g_bytes_new_with_free_func(
      owner->data(), owner->size(), [](gpointer data) { delete static_cast<std::string*>(data); },
      owner));
}

void respond(WebKitURISchemeRequest* request, int status, std::string_view content_type,
             GBytes* body, const HeaderList& extra_headers) {
  // A string view need not end in a null byte, which the C calls below rely on.
  const std::string type(content_type);
  auto stream = adopt(g_memory_input_stream_new_from_bytes(body));
  // An answer held in memory is far below the signed 64-bit length the response takes.
  const auto length = static_cast<gint64>(g_bytes_get_size(body));
  auto response = adopt(webkit_uri_scheme_response_new(stream.get(), length));
  webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(status), nullptr);
  webkit_uri_scheme_response_set_content_type(response.get(), type.c_str());

  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_replace(headers, "Content-Type", type.c_str());
  for (const auto& [name, value] : extra_headers) {
    // Replacing means that a name given twice keeps its last value, and that an extra Content-Type
    // overrides the header set above.
    soup_message_headers_replace(headers, name.c_str(), value.c_str());
  }
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

}  // namespace orvelle::platform
