#include "web_view.h"

#include <array>
#include <string>

#include "config.h"
#include "gobject_ptr.h"
#include "network_policy.h"

namespace orvelle::platform {
namespace {

// The address the host itself is loading, kept on the view until the guard has let it pass.
constexpr char expected_load_key[] = "orvelle-expected-load";

WebKitSettings* create_settings(const WebViewOptions& options) {
  WebKitSettings* settings = webkit_settings_new();
  // Without a GPU, compositing in software doubles the web process' memory for no gain.
  // Workaround: not under automation, because with this policy WebKitWebDriver's screenshots
  // never complete in WebKitGTK 2.50. The exception can go once, after a WebKitGTK update,
  // the end-to-end helper `app.screenshot()` (tests/e2e/lib/app.mjs) returns with it set.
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

// The page never navigates away from itself: once loaded, the main frame stays where it is,
// whatever asks (a link, a middle-click, an image-map area, a reload key or a script). Only a
// load the host starts itself passes, once. No navigation ever opens a second window.
gboolean on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
    // What the view cannot show it would save as a download: refuse it here already.
    if (webkit_response_policy_decision_is_mime_type_supported(
            WEBKIT_RESPONSE_POLICY_DECISION(decision))) {
      return FALSE;
    }
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
        WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    auto* expected = static_cast<std::string*>(g_object_get_data(G_OBJECT(view), expected_load_key));
    if (expected != nullptr && uri != nullptr && *expected == uri) {
      g_object_set_data(G_OBJECT(view), expected_load_key, nullptr);
      webkit_policy_decision_use(decision);
      return TRUE;
    }
  }
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

// What a reader of this viewer uses, and nothing that navigates, downloads, opens a window,
// fetches or inspects. WebKit offers Copy only while text is selected.
constexpr std::array kept_actions{
    WEBKIT_CONTEXT_MENU_ACTION_COPY,
    WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD,
    WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_TO_CLIPBOARD,
};

bool is_kept(WebKitContextMenuAction action) {
  for (WebKitContextMenuAction kept : kept_actions) {
    if (kept == action) return true;
  }
  return false;
}

gboolean on_context_menu(WebKitWebView*, WebKitContextMenu* menu, WebKitHitTestResult*,
                         gpointer) {
  GList* items = g_list_copy(webkit_context_menu_get_items(menu));
  for (GList* item = items; item != nullptr; item = item->next) {
    auto* entry = static_cast<WebKitContextMenuItem*>(item->data);
    if (webkit_context_menu_item_is_separator(entry) ||
        !is_kept(webkit_context_menu_item_get_stock_action(entry))) {
      webkit_context_menu_remove(menu, entry);
    }
  }
  g_list_free(items);
  if (webkit_context_menu_get_n_items(menu) > 0) {
    webkit_context_menu_append(menu, webkit_context_menu_item_new_separator());
  }
  webkit_context_menu_append(
      menu, webkit_context_menu_item_new_from_stock_action(WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL));
  return FALSE;  // show what is left
}

// The page's origin is the app scheme, so the update check is a cross-origin request; the
// website is allowed to answer it without sending CORS headers of its own.
void allow_website_answers(WebKitWebView* view) {
  const std::string pattern = network_policy::cors_pattern(config::website_base_url);
  if (pattern.empty()) return;
  const char* allowlist[] = {pattern.c_str(), nullptr};
  webkit_web_view_set_cors_allowlist(view, allowlist);
}

}  // namespace

GObjectPtr<WebKitNetworkSession> create_persistent_session() {
  const std::string data_dir = std::string(g_get_user_data_dir()) + "/orvelle";
  const std::string cache_dir = std::string(g_get_user_cache_dir()) + "/orvelle";
  return adopt(webkit_network_session_new(data_dir.c_str(), cache_dir.c_str()));
}

WebKitWebView* create_web_view(WebKitWebContext* context, WebKitNetworkSession* session,
                               const WebViewOptions& options) {
  auto settings = adopt(create_settings(options));
  auto* view = WEBKIT_WEB_VIEW(g_object_new(
      WEBKIT_TYPE_WEB_VIEW, "web-context", context, "network-session", session, "settings",
      settings.get(), "is-controlled-by-automation", options.automation ? TRUE : FALSE, nullptr));
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
  g_signal_connect(view, "context-menu", G_CALLBACK(on_context_menu), nullptr);
  allow_website_answers(view);
  return view;
}

void load_app_page(WebKitWebView* view, const std::string& uri) {
  g_object_set_data_full(G_OBJECT(view), expected_load_key, new std::string(uri),
                         [](gpointer data) { delete static_cast<std::string*>(data); });
  webkit_web_view_load_uri(view, uri.c_str());
}

}  // namespace orvelle::platform
