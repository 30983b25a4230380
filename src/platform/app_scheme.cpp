/*
 * Answers requests on the app's own scheme: one handler either passes a bridge command on with the
 * dispatcher or serves a file from the program's built-in resources. The path is decoded once,
 * before that choice, so the prefix test, the command name and the file lookup all work on the
 * same text. The handler reaches the dispatcher and window through an Endpoint made at
 * registration.
 */
#include "app_scheme.h"

#include <string>

#include "bridge_transport.h"
#include "bundle_types.h"
#include "config.h"
#include "gobject_ptr.h"
#include "percent.h"
#include "scheme_response.h"

namespace orvelle::platform {
namespace {

// Holds references only, so both objects must outlive the registered scheme.
struct Endpoint {
  bridge::Dispatcher& dispatcher;
  const MainWindowRefs& window;
};

std::string resource_path(const std::string& file) {
  return std::string(bundle_resource_prefix) + "/" + file;
}

void serve_bundle_file(WebKitURISchemeRequest* request, const std::string& path,
                       const std::string& website_base) {
  const std::string file = bundle::file_for_request_path(path);
  // An empty name means the path maps to no bundle file; it skips the lookup and ends in the same
  // 404 as a missing resource.
  GBytes* found = file.empty() ? nullptr
                               : g_resources_lookup_data(resource_path(file).c_str(),
                                                         G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr);
  if (found == nullptr) {
    GBytesPtr body = bytes_from_string("not found");
    return respond(request, 404, "text/plain; charset=utf-8", body.get());
  }
  // The lookup returned a reference of its own, which this takes over.
  GBytesPtr body(found);
  HeaderList headers;
  if (file == config::entry_document) {
    headers.emplace_back("Content-Security-Policy",
                         config::content_security_policy(website_base));
    // No name lookups ahead of a click for the hosts a document mentions.
    headers.emplace_back("X-DNS-Prefetch-Control", "off");
  }
  respond(request, 200, bundle::content_type_for(file), body.get(), headers);
}

void on_app_request(WebKitURISchemeRequest* request, gpointer data) {
  auto& endpoint = *static_cast<Endpoint*>(data);
  // WebKit hands the path over still percent-encoded.
  const std::string path = percent::decode_lenient(request_path(request));
  // Tested before the bundle, so a bundled file under this prefix would not be reachable.
  if (path.starts_with(config::bridge_path_prefix)) {
    const std::string command = path.substr(config::bridge_path_prefix.size());
    return handle_bridge_request(request, command, endpoint.dispatcher, endpoint.window);
  }
  serve_bundle_file(request, path, endpoint.dispatcher.website_base());
}

}  // namespace

bool bundle_has_entry_document() {
  // With no outputs requested, the call only tells whether the resource exists.
  return g_resources_get_info(resource_path(std::string(config::entry_document)).c_str(),
                              G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr, nullptr, nullptr);
}

void register_app_scheme(WebKitWebContext* context, bridge::Dispatcher& dispatcher,
                         const MainWindowRefs& window) {
  auto* endpoint = new Endpoint{dispatcher, window};
  // The last argument frees the Endpoint when WebKit drops the registration, but not the objects
  // it refers to.
  webkit_web_context_register_uri_scheme(
      context, std::string(config::app_scheme).c_str(), on_app_request, endpoint,
      [](gpointer data) { delete static_cast<Endpoint*>(data); });
}

}  // namespace orvelle::platform
