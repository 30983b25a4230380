#include "pdf_print.h"

#include <cairo-pdf.h>

#include <utility>

#include <nlohmann/json.hpp>

#include "gobject_ptr.h"
#include "main_loop.h"
#include "pdf_export.h"
#include "replacement_file.h"

namespace orvelle::platform {
namespace {

constexpr double margin_points = 42.0;

// One export in flight. The operation keeps itself alive through `operation` until WebKit
// reports that it finished. The PDF is printed to a temporary file beside the target and
// renamed over it only when the job succeeded, so a failed export leaves an old file whole.
struct PrintJob {
  std::string path;
  Shell* events = nullptr;
  files::ReplacementFile output;
  std::optional<std::string> failure;  // the platform's reason, when the job failed
  bool nothing_to_print = false;
  bool reported = false;
  GObjectPtr<WebKitPrintOperation> operation;
};

void emit_pdf_done(Shell& events, const std::string& path,
                   std::optional<std::string_view> reason) {
  events.send(pdf::done(path, reason));
}

GObjectPtr<GtkPageSetup> page_setup();

void on_failed(WebKitPrintOperation*, GError* error, gpointer data) {
  auto* job = static_cast<PrintJob*>(data);
  // WebKit finds no page to print in a document without content (an empty file).
  if (g_error_matches(error, WEBKIT_PRINT_ERROR, WEBKIT_PRINT_ERROR_INVALID_PAGE_RANGE)) {
    job->nothing_to_print = true;
  } else if (!job->failure) {
    job->failure = error != nullptr ? error->message : "";
  }
}

// What the user gets for a document without content: one blank page of their paper.
std::optional<std::string> write_blank_page(const std::string& path) {
  auto setup = page_setup();
  cairo_surface_t* surface =
      cairo_pdf_surface_create(path.c_str(), gtk_page_setup_get_paper_width(setup.get(), GTK_UNIT_POINTS),
                               gtk_page_setup_get_paper_height(setup.get(), GTK_UNIT_POINTS));
  cairo_t* page = cairo_create(surface);
  cairo_show_page(page);
  cairo_destroy(page);
  cairo_surface_finish(surface);
  const cairo_status_t status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (status == CAIRO_STATUS_SUCCESS) return std::nullopt;
  return std::string(cairo_status_to_string(status));
}

std::optional<std::string> outcome(PrintJob& job) {
  if (job.failure) return pdf::not_written_because(*job.failure);
  if (job.nothing_to_print) {
    if (auto failure = write_blank_page(job.output.temp_path())) {
      return pdf::not_written_because(*failure);
    }
  }
  Result<Done> committed = job.output.commit();
  if (!committed.ok()) return pdf::not_written_because(committed.error());
  const std::optional<std::string_view> reason = pdf::completion_reason(true, job.output.target());
  return reason ? std::optional<std::string>(*reason) : std::nullopt;
}

// WebKit may report "finished" more than once for a job (an empty page does); the page
// hears about each export exactly once.
void on_finished(WebKitPrintOperation* operation, gpointer data) {
  auto* job = static_cast<PrintJob*>(data);
  if (job->reported) return;
  job->reported = true;
  const std::optional<std::string> reason = outcome(*job);
  emit_pdf_done(*job->events, job->path, reason);
  g_signal_handlers_disconnect_matched(operation, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr,
                                       job);
  // Signal emission holds its own reference, so the operation (and with it the job) may go
  // once this handler returns.
  job->operation.reset();
}

void delete_job(gpointer data) { delete static_cast<PrintJob*>(data); }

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

Result<Done> PdfPrinter::start(const std::string& path) {
  if (window_.view == nullptr) return Error{"the window has no web view"};
  // On the loop: the command's answer goes out before the job starts.
  run_on_main([this, path]() { print_to_pdf(path); });
  return Done{};
}

void PdfPrinter::print_to_pdf(const std::string& path) {
  if (!g_main_context_is_owner(g_main_context_default())) {
    return emit_pdf_done(events_, path, pdf::not_on_main_thread);
  }
  if (!window_is_ready(window_)) return emit_pdf_done(events_, path, pdf::window_not_ready);

  // The path is UTF-8 text and is used as it is; only a relative one has no file URI.
  GCharPtr uri(g_filename_to_uri(path.c_str(), nullptr, nullptr));
  if (!uri) return emit_pdf_done(events_, path, pdf::not_written);

  Result<files::ReplacementFile> created = files::ReplacementFile::create(path);
  if (!created.ok()) return emit_pdf_done(events_, path, pdf::not_written_because(created.error()));
  files::ReplacementFile output = std::move(created).value();
  // The print backend opens the file by its name and writes it itself.
  output.close_descriptor();
  GCharPtr output_uri(g_filename_to_uri(output.temp_path().c_str(), nullptr, nullptr));
  if (!output_uri) return emit_pdf_done(events_, path, pdf::not_written);

  auto setup = page_setup();
  auto settings = print_settings(output_uri.get(), setup.get());
  auto* job = new PrintJob{path, &events_, std::move(output), std::nullopt, false, false,
                           adopt(webkit_print_operation_new(window_.view))};
  WebKitPrintOperation* operation = job->operation.get();
  webkit_print_operation_set_page_setup(operation, setup.get());
  webkit_print_operation_set_print_settings(operation, settings.get());
  g_signal_connect(operation, "failed", G_CALLBACK(on_failed), job);
  // The job lives as long as the operation: freed when the operation lets go of it.
  g_object_set_data_full(G_OBJECT(operation), "orvelle-print-job", job, delete_job);
  g_signal_connect(operation, "finished", G_CALLBACK(on_finished), job);
  webkit_print_operation_print(operation);
}

}  // namespace orvelle::platform
