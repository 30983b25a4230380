#include "batch_window.h"

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "app_scheme.h"
#include "asset_scheme.h"
#include "batch_export.h"
#include "bridge.h"
#include "callback_data.h"
#include "config.h"
#include "gobject_ptr.h"
#include "gtk_shell.h"
#include "main_window_refs.h"
#include "network_guard.h"
#include "page_link.h"
#include "pending.h"
#include "renderer_choice.h"
#include "web_view.h"

namespace orvelle::platform {
namespace {

// A document that neither finishes nor fails within this time ends the run: the page is stuck.
constexpr guint stall_seconds = 300;

constexpr char no_display[] =
    "orvelle: cannot open a display, which the export needs to lay out its pages.\n"
    "Run it under a virtual display, for example: xvfb-run -a orvelle --export ...\n";

struct BatchApp {
  GMainLoop* loop = nullptr;
  batch::Run* run = nullptr;
  guint watchdog = 0;
  std::size_t last_seen = 0;
};

void finish(BatchApp& app, const char* reason) {
  if (reason != nullptr) app.run->abandon(reason);
  g_main_loop_quit(app.loop);
}

void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data) {
  finish(callback_data<BatchApp>(data), "the page stopped unexpectedly");
}

gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, char*, GError* error, gpointer data) {
  auto& app = callback_data<BatchApp>(data);
  const std::string reason = std::string("the page could not load: ") + error->message;
  finish(app, reason.c_str());
  return TRUE;
}

}  // namespace

int run_batch_export(const cli::ExportRequest& request) {
  const bool has_gpu = gpu_available();
  choose_gtk_renderer(has_gpu);
  if (!gtk_init_check()) {
    std::fputs(no_display, stderr);
    return EXIT_FAILURE;
  }
  if (!bundle_has_entry_document()) {
    std::fputs("orvelle: the page bundle has no index.html\n", stderr);
    return EXIT_FAILURE;
  }

  // GTK's file printer adds every PDF to the user's recently used files (and warns when the
  // program has no name): named, and with that list off, it does neither.
  g_set_application_name(std::string(config::product_name).c_str());
  g_object_set(gtk_settings_get_default(), "gtk-recent-files-enabled", FALSE, nullptr);

  GCharPtr cwd(g_get_current_dir());
  batch::Plan plan = batch::plan(request, cwd.get());
  if (plan.fatal) {
    std::cerr << *plan.fatal << '\n';
    return EXIT_FAILURE;
  }
  batch::Run run(request.format, std::move(plan), std::cout, std::cerr);
  run.print_refusals();

  // No application is registered, so no running viewer is contacted or started; the session
  // keeps nothing on disk, so the viewer's profile is untouched; and without a website base
  // the page's policy admits no address outside the app.
  MainWindowRefs main;
  Pending pending;
  PageLink page(pending);
  GtkShell shell(main, page, std::nullopt);
  bridge::Dispatcher dispatcher(pending, shell, "");
  BatchApp app;
  app.run = &run;
  app.loop = g_main_loop_new(nullptr, FALSE);

  WebKitWebContext* context = webkit_web_context_get_default();
  register_app_scheme(context, dispatcher, main);
  register_asset_scheme(context);
  auto session = adopt(webkit_network_session_new_ephemeral());
  guard_network_session(session.get(), "");
  WebKitWebView* view = create_web_view(context, session.get(), {.automation = false, .has_gpu = has_gpu});

  // The view lives in a window of the main window's size that is never presented, so pages
  // are laid out as in the viewer and nothing appears on screen.
  GtkWidget* window = gtk_window_new();
  gtk_window_set_default_size(GTK_WINDOW(window), config::window_width, config::window_height);
  gtk_window_set_child(GTK_WINDOW(window), GTK_WIDGET(view));
  main.window = GTK_WINDOW(window);
  main.view = view;
  main.offscreen = true;
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(on_web_process_terminated),
                   outlives_the_loop(app));
  g_signal_connect(view, "load-failed", G_CALLBACK(on_load_failed), outlives_the_loop(app));

  dispatcher.attach_batch(run, [&app]() { finish(app, nullptr); });
  if (!run.finished()) {
    app.watchdog = g_timeout_add_seconds(
        stall_seconds,
        [](gpointer data) -> gboolean {
          auto& batch = callback_data<BatchApp>(data);
          if (batch.run->reported() == batch.last_seen) {
            finish(batch, "the export did not finish in time");
            return G_SOURCE_REMOVE;
          }
          batch.last_seen = batch.run->reported();
          return G_SOURCE_CONTINUE;
        },
        outlives_the_loop(app));
    const std::string entry = std::string(config::app_origin) + "/" +
                              std::string(config::entry_document) + "?export";
    load_app_page(view, entry);
    g_main_loop_run(app.loop);
  }

  if (app.watchdog != 0 && g_main_context_find_source_by_id(nullptr, app.watchdog)) {
    g_source_remove(app.watchdog);
  }
  gtk_window_destroy(GTK_WINDOW(window));
  g_main_loop_unref(app.loop);
  return run.exit_status();
}

}  // namespace orvelle::platform
