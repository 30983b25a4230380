#include "network_guard.h"

#include <string>

#include "network_policy.h"

namespace orvelle::platform {
namespace {

// Nothing in a document is ever saved to disk behind the user's back: whatever starts a
// download (a menu entry, a link with a download attribute, a file the view cannot show),
// it ends here before a byte is written.
void on_download_started(WebKitNetworkSession*, WebKitDownload* download, gpointer) {
  webkit_download_cancel(download);
}

void send_other_hosts_nowhere(WebKitNetworkSession* session, std::string_view website_base) {
  const std::string direct = network_policy::direct_host(website_base);
  const std::string proxy(network_policy::dead_proxy);
  const char* ignore[] = {direct.c_str(), nullptr};
  WebKitNetworkProxySettings* settings =
      webkit_network_proxy_settings_new(proxy.c_str(), direct.empty() ? nullptr : ignore);
  webkit_network_session_set_proxy_settings(session, WEBKIT_NETWORK_PROXY_MODE_CUSTOM, settings);
  webkit_network_proxy_settings_free(settings);
}

}  // namespace

void guard_network_session(WebKitNetworkSession* session, std::string_view website_base) {
  g_signal_connect(session, "download-started", G_CALLBACK(on_download_started), nullptr);
  send_other_hosts_nowhere(session, website_base);
}

}  // namespace orvelle::platform
