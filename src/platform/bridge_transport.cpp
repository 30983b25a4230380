/*
 * Turns a page's fetch into a dispatcher call and writes the answer back to the same WebKit
 * request. The view and origin are checked first, then the method, and only then is the body read,
 * so a refused call costs no reading. Refusals, read errors and command results all leave through
 * one send function.
 */
#include "bridge_transport.h"

#include <libsoup/soup.h>

#include <cstring>
#include <utility>

#include <nlohmann/json.hpp>

#include "config.h"
#include "gobject_ptr.h"
#include "scheme_response.h"

namespace orvelle::platform {
namespace {

bridge::Headers request_headers(WebKitURISchemeRequest* request) {
  bridge::Headers headers;
  SoupMessageHeaders* soup_headers = webkit_uri_scheme_request_get_http_headers(request);
  if (soup_headers == nullptr) return headers;
  soup_message_headers_foreach(
      soup_headers,
      [](const char* name, const char* value, gpointer data) {
        static_cast<bridge::Headers*>(data)->emplace(name, value);
      },
      &headers);
  return headers;
}

Result<std::string> request_body(WebKitURISchemeRequest* request) {
  GInputStream* raw_stream = webkit_uri_scheme_request_get_http_body(request);
  // A request without a body counts as an empty one, not as an error.
  if (raw_stream == nullptr) return std::string();
  auto stream = adopt(raw_stream);
  return bridge::read_request_body([&](char* buffer, std::size_t size) -> Result<std::size_t> {
    ErrorSlot error;
    const gssize count = g_input_stream_read(stream.get(), buffer, size, nullptr, error.out());
    // A failed read gives -1, which must be caught before the cast would turn it into a huge size;
    // 0 marks the end of the stream.
    if (count < 0) return Error{error.message()};
    return static_cast<std::size_t>(count);
  });
}

bool is_raw_body(const bridge::Headers& headers) {
  const auto type = bridge::find_header(headers, "content-type");
  // The prefix test also accepts parameters after the type, as in "application/octet-stream; x=1".
  // Without the header the body is taken as named arguments.
  return type && type->starts_with("application/octet-stream");
}

void send(WebKitURISchemeRequest* request, bridge::Response response) {
  GBytesPtr body = bytes_from_string(std::move(response.body));
  respond(request, response.status, response.content_type, body.get(),
          {{"Cache-Control", "no-store"}});
}

}  // namespace

void handle_bridge_request(WebKitURISchemeRequest* request, const std::string& command,
                           bridge::Dispatcher& dispatcher, const MainWindowRefs& window) {
  bridge::Headers headers = request_headers(request);
  // Refused before any command runs: another view, another origin, or not a POST.
  const bool from_our_view =
      window.view != nullptr && webkit_uri_scheme_request_get_web_view(request) == window.view;
  // The null test in from_our_view matters: until the window has a view, every call gets 403, even
  // one whose own view is null.
  if (!from_our_view || !bridge::is_from_app_origin(headers, config::app_origin)) {
    return send(request, {403, "application/json", bridge::to_json_text(nlohmann::json("request refused"))});
  }
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  if (method == nullptr || std::strcmp(method, "POST") != 0) {
    return send(request, {405, "application/json", bridge::to_json_text(nlohmann::json("bridge calls are POST"))});
  }

  bridge::Request call;
  call.command = command;
  call.kind = is_raw_body(headers) ? bridge::BodyKind::raw : bridge::BodyKind::named_args;
  Result<std::string> body = request_body(request);
  if (!body.ok()) return send(request, bridge::Response::error(body.error()));
  call.body = std::move(body).value();
  // Moved last, because the origin check and is_raw_body still read the headers above.
  call.headers = std::move(headers);

  // Dialogs answer later; the request stays alive until then.
  auto held = retain(request);
  // A shared_ptr keeps the lambda copyable, which a captured unique_ptr would not. The request is
  // released when the last copy of the callback goes.
  dispatcher.handle(call, [held = std::shared_ptr<WebKitURISchemeRequest>(
                               held.release(), GObjectUnref())](bridge::Response response) {
    send(held.get(), std::move(response));
  });
}

}  // namespace orvelle::platform
