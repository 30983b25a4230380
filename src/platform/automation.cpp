/*
 * Lets a WebDriver session drive the view the program already has instead of opening another.
 * Enabling automation hooks the start of a session on the context; a started session is then told
 * the program's name and version and given a handler for its web view request. One heap copy of
 * the callback serves both signals as user data.
 */
#include "automation.h"

#include <cstdio>
#include <string>

#include "config.h"

namespace orvelle::platform {
namespace {

using MainView = std::function<WebKitWebView*()>;

WebKitApplicationInfo* application_info() {
  WebKitApplicationInfo* info = webkit_application_info_new();
  // The driver matches this name against the session's browserName capability.
  webkit_application_info_set_name(info, std::string(config::product_name).c_str());
  // Parts that sscanf does not reach stay 0, so "1.4" is reported as 1, 4, 0.
  unsigned major = 0, minor = 0, micro = 0;
  std::sscanf(std::string(config::version).c_str(), "%u.%u.%u", &major, &minor, &micro);
  webkit_application_info_set_version(info, major, minor, micro);
  return info;
}

WebKitWebView* on_create_web_view(WebKitAutomationSession*, gpointer data) {
  return (*static_cast<MainView*>(data))();
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
  WebKitApplicationInfo* info = application_info();
  webkit_automation_session_set_application_info(session, info);
  // The session holds its own reference, so the one from application_info is dropped here.
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_create_web_view), data);
}

}  // namespace

void enable_automation(WebKitWebContext* context, std::function<WebKitWebView*()> main_view) {
  webkit_web_context_set_automation_allowed(context, TRUE);
  // The context's connection owns the MainView copy and deletes it when the handler goes; sessions
  // only borrow the pointer.
  g_signal_connect_data(context, "automation-started", G_CALLBACK(on_automation_started),
                        new MainView(std::move(main_view)),
                        [](gpointer data, GClosure*) { delete static_cast<MainView*>(data); },
                        GConnectFlags{});
}

}  // namespace orvelle::platform
