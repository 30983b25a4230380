#include "pdf_print.h"

#include <utility>

#include "gobject_ptr.h"
#include "pdf_export.h"

namespace orvelle::platform {
namespace {

constexpr double margin_points = 42.0;

// One export in flight. The operation keeps itself alive through `operation` until WebKit
// reports that it finished, so exactly one "pdf-done" follows every accepted export.
struct PrintJob {
  std::string path;
  Shell* events = nullptr;
  bool failed = false;
  GObjectPtr<WebKitPrintOperation> operation;
};

void emit_pdf_done(Shell& events, const std::string& path,
                   std::optional<std::string_view> reason) {
  events.emit(pdf::done_event, pdf::done_payload(path, reason));
}

void on_failed(WebKitPrintOperation*, GError*, gpointer data) {
  static_cast<PrintJob*>(data)->failed = true;
}

void on_finished(WebKitPrintOperation*, gpointer data) {
  auto* job = static_cast<PrintJob*>(data);
  emit_pdf_done(*job->events, job->path, pdf::completion_reason(!job->failed, job->path));
  // Signal emission holds its own reference, so the operation may let go of itself here.
  job->operation.reset();
}

void delete_job(gpointer data, GClosure*) { delete static_cast<PrintJob*>(data); }

// GTK's file printer, under the name its backend gives it in the user's language.
const char* file_printer_name() { return g_dgettext("gtk40", "Print to File"); }

// The user's defaults (paper size and orientation of their locale), private to this export.
GObjectPtr<GtkPageSetup> page_setup() {
  auto setup = adopt(gtk_page_setup_new());
  gtk_page_setup_set_top_margin(setup.get(), margin_points, GTK_UNIT_POINTS);
  gtk_page_setup_set_bottom_margin(setup.get(), margin_points, GTK_UNIT_POINTS);
  gtk_page_setup_set_left_margin(setup.get(), margin_points, GTK_UNIT_POINTS);
  gtk_page_setup_set_right_margin(setup.get(), margin_points, GTK_UNIT_POINTS);
  return setup;
}

GObjectPtr<GtkPrintSettings> print_settings(const char* output_uri, GtkPageSetup* setup) {
  auto settings = adopt(gtk_print_settings_new());
  gtk_print_settings_set_printer(settings.get(), file_printer_name());
  gtk_print_settings_set(settings.get(), GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
  gtk_print_settings_set(settings.get(), GTK_PRINT_SETTINGS_OUTPUT_URI, output_uri);
  gtk_print_settings_set_paper_size(settings.get(), gtk_page_setup_get_paper_size(setup));
  gtk_print_settings_set_orientation(settings.get(), gtk_page_setup_get_orientation(setup));
  return settings;
}

bool window_is_ready(const MainWindowRefs& window) {
  return window.view != nullptr && window.window != nullptr &&
         gtk_widget_get_root(GTK_WIDGET(window.view)) == GTK_ROOT(window.window) &&
         (window.offscreen || (gtk_widget_get_realized(GTK_WIDGET(window.window)) &&
                               gtk_widget_get_mapped(GTK_WIDGET(window.window))));
}

}  // namespace

PdfPrinter::PdfPrinter(const MainWindowRefs& window, Shell& events)
    : window_(window), events_(events) {}

std::optional<std::string> PdfPrinter::start(const std::string& path) {
  if (window_.view == nullptr) return std::string("the window has no web view");
  struct Task {
    PdfPrinter* printer;
    std::string path;
  };
  // Idle priority: the command's answer goes out before the job starts.
  g_idle_add_full(
      G_PRIORITY_DEFAULT_IDLE,
      [](gpointer data) -> gboolean {
        auto* task = static_cast<Task*>(data);
        task->printer->print_to_pdf(task->path);
        return G_SOURCE_REMOVE;
      },
      new Task{this, path}, [](gpointer data) { delete static_cast<Task*>(data); });
  return std::nullopt;
}

void PdfPrinter::print_to_pdf(const std::string& path) {
  if (!g_main_context_is_owner(g_main_context_default())) {
    return emit_pdf_done(events_, path, pdf::not_on_main_thread);
  }
  if (!window_is_ready(window_)) return emit_pdf_done(events_, path, pdf::window_not_ready);

  // The path is UTF-8 text and is used as it is; only a relative one has no file URI.
  GCharPtr uri(g_filename_to_uri(path.c_str(), nullptr, nullptr));
  if (!uri) return emit_pdf_done(events_, path, pdf::not_written);

  auto setup = page_setup();
  auto settings = print_settings(uri.get(), setup.get());
  auto* job = new PrintJob{path, &events_, false,
                           adopt(webkit_print_operation_new(window_.view))};
  WebKitPrintOperation* operation = job->operation.get();
  webkit_print_operation_set_page_setup(operation, setup.get());
  webkit_print_operation_set_print_settings(operation, settings.get());
  g_signal_connect(operation, "failed", G_CALLBACK(on_failed), job);
  g_signal_connect_data(operation, "finished", G_CALLBACK(on_finished), job, delete_job,
                        GConnectFlags{});
  webkit_print_operation_print(operation);
}

}  // namespace orvelle::platform
