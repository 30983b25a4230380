#include "app.h"

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app_scheme.h"
#include "asset_scheme.h"
#include "automation.h"
#include "bridge.h"
#include "callback_data.h"
#include "command_line.h"
#include "config.h"
#include "events.h"
#include "gobject_ptr.h"
#include "gtk_shell.h"
#include "network_guard.h"
#include "open_request_filter.h"
#include "page_link.h"
#include "pending.h"
#include "prerender_helper.h"
#include "renderer_choice.h"
#include "startup_args.h"
#include "trace.h"
#include "web_view.h"
#include "window.h"

namespace orvelle::platform {
namespace {

std::optional<CannedDialogs> canned_dialogs(bool automation) {
  const char* file = g_getenv("ORVELLE_TEST_DIALOGS");
  if (!automation || file == nullptr || *file == '\0') return std::nullopt;
  return CannedDialogs(file);
}

// Everything that lives as long as the program: made before the main loop runs and gone
// after it returns, so the loop's callbacks may hold it and what it owns.
struct App {
  App(StartupArgs startup, bool gpu)
      : args(std::move(startup)),
        has_gpu(gpu),
        pending(args.path),
        page(pending),
        shell(main, page, canned_dialogs(args.automation)),
        dispatcher(pending, shell, std::string(config::website_base_url), args.automation) {}

  StartupArgs args;
  bool has_gpu;
  MainWindowRefs main;
  Pending pending;
  PageLink page;
  GtkShell shell;
  bridge::Dispatcher dispatcher;
  GObjectPtr<GtkApplication> application;
  WebKitWebContext* context = nullptr;  // the default context, never freed
  GObjectPtr<WebKitNetworkSession> session;
};

WebKitWebView* ensure_window(App& app);

void setup_web_context(App& app) {
  app.context = webkit_web_context_get_default();
  register_app_scheme(app.context, app.dispatcher, app.main);
  register_asset_scheme(app.context);
  if (app.args.automation) {
    // Must come before the view asks for the automation session.
    enable_automation(app.context, [&app]() { return ensure_window(app); });
  }
}

WebKitNetworkSession* network_session(App& app) {
  WebKitNetworkSession* session = nullptr;
  if (app.args.automation) {
    session = webkit_web_context_get_network_session_for_automation(app.context);
  } else {
    app.session = create_persistent_session();
    session = app.session.get();
  }
  guard_network_session(session, config::website_base_url);
  return session;
}

WebKitWebView* ensure_window(App& app) {
  if (app.main.view == nullptr) {
    WebKitWebView* view = create_web_view(app.context, network_session(app),
                                          {.automation = app.args.automation,
                                           .has_gpu = app.has_gpu});
    create_main_window(app.application.get(), view, app.shell, app.page, app.main);
  }
  return app.main.view;
}

void on_activate(GApplication*, gpointer data) {
  App& app = callback_data<App>(data);
  ensure_window(app);
  raise_main_window(app.main);
}

// An open-document request: store and announce the first file, then make sure a window (and
// so a page that will ask for it) exists.
void on_open(GApplication*, GFile** files, int count, const char*, gpointer data) {
  App& app = callback_data<App>(data);
  // While tracing: a later launch or the desktop asks to open (the start-up path never comes here).
  trace::mark("open-requested");
  std::vector<std::string> uris;
  for (int i = 0; i < count; ++i) {
    GCharPtr uri(g_file_get_uri(files[i]));
    if (uri) uris.emplace_back(uri.get());
  }
  events::hand_off_open_request(uris, app.pending, app.shell);
  ensure_window(app);
  raise_main_window(app.main);
}

// A second launch hands its documents to the running instance by the first launch's rule.
void forward_to_primary(GApplication* application, const StartupArgs& args) {
  std::vector<GObjectPtr<GFile>> owned;
  std::vector<GFile*> files;
  for (const std::string& argument : args.forwarded) {
    owned.push_back(adopt(g_file_new_for_commandline_arg(argument.c_str())));
    files.push_back(owned.back().get());
  }
  if (files.empty()) {
    g_application_activate(application);
  } else {
    g_application_open(application, files.data(), static_cast<int>(files.size()), "");
  }
  if (GDBusConnection* bus = g_application_get_dbus_connection(application)) {
    g_dbus_connection_flush_sync(bus, nullptr, nullptr);
  }
}

int build_failure(const std::string& reason) {
  std::fprintf(stderr, "error while building Orvelle: %s\n", reason.c_str());
  return EXIT_FAILURE;
}

}  // namespace

int run_application(int argc, char** argv) {
  // --help, --version and --export answer without the viewer.
  if (const std::optional<int> status = run_command_line(argc, argv)) return *status;
  trace::mark("start");
  GCharPtr cwd(g_get_current_dir());
  App app(parse_startup_args(std::vector<std::string>(argv, argv + argc), cwd.get()),
          gpu_available());
  choose_gtk_renderer(app.has_gpu);
  g_set_prgname(std::string(config::program_name).c_str());

  app.application = adopt(gtk_application_new(std::string(config::app_id).c_str(),
                                              G_APPLICATION_HANDLES_OPEN));
  GApplication* application = G_APPLICATION(app.application.get());
  g_signal_connect(application, "activate", G_CALLBACK(on_activate), outlives_the_loop(app));
  g_signal_connect(application, "open", G_CALLBACK(on_open), outlives_the_loop(app));

  // Registering starts GTK, which would end the process with its own message on failure.
  if (!gtk_init_check()) return build_failure("cannot open the display");
  ErrorSlot error;
  if (!g_application_register(application, nullptr, error.out())) {
    return build_failure(error.message());
  }
  if (g_application_get_is_remote(application)) {
    forward_to_primary(application, app.args);
    // GLib warns when a registered application is finalised outside g_application_run; the
    // process ends right here, so the reference is simply left behind.
    (void)app.application.release();
    return EXIT_SUCCESS;
  }
  // While the web process starts, the helper renders the start-up document's Markdown.
  start_startup_prerender(app.dispatcher.startup_prerender(), app.args.path.value_or(""));
  filter_open_requests(application);
  if (!bundle_has_entry_document()) return build_failure("the page bundle has no index.html");
  setup_web_context(app);

  // The start-up path is already in Pending; handing argv on would open it a second time.
  char* program_only[] = {argv[0], nullptr};
  return g_application_run(application, 1, program_only);
}

}  // namespace orvelle::platform
