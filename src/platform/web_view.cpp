#include "web_view.h"

#include <string>

#include "config.h"
#include "gobject_ptr.h"
#include "url_policy.h"

namespace orvelle::platform {
namespace {

WebKitSettings* create_settings(const WebViewOptions& options) {
  WebKitSettings* settings = webkit_settings_new();
  // Without a GPU, compositing in software doubles the web process' memory for no gain. Not
  // under automation: WebDriver screenshots never complete with this policy.
  if (!options.has_gpu && !options.automation) {
    webkit_settings_set_hardware_acceleration_policy(settings,
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  }
  // The viewer needs none of these; off, they are less to attack.
  webkit_settings_set_enable_webgl(settings, FALSE);
  webkit_settings_set_enable_webaudio(settings, FALSE);
  webkit_settings_set_enable_media(settings, FALSE);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  return settings;
}

// The view never leaves the app's page: links, drops and scripts cannot navigate it away,
// and nothing opens a second window.
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (uri != nullptr && url_policy::is_app_address(uri, config::app_origin)) return FALSE;
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

}  // namespace

WebKitNetworkSession* create_persistent_session() {
  const std::string data_dir = std::string(g_get_user_data_dir()) + "/orvelle";
  const std::string cache_dir = std::string(g_get_user_cache_dir()) + "/orvelle";
  return webkit_network_session_new(data_dir.c_str(), cache_dir.c_str());
}

WebKitWebView* create_web_view(WebKitWebContext* context, WebKitNetworkSession* session,
                               const WebViewOptions& options) {
  auto settings = adopt(create_settings(options));
  auto* view = WEBKIT_WEB_VIEW(g_object_new(
      WEBKIT_TYPE_WEB_VIEW, "web-context", context, "network-session", session, "settings",
      settings.get(), "is-controlled-by-automation", options.automation ? TRUE : FALSE, nullptr));
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
  return view;
}

}  // namespace orvelle::platform
