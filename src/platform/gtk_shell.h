// The platform facilities behind the bridge: dialogs, title, browser, events to the page.
#pragma once

#include <optional>

#include "canned_dialogs.h"
#include "file_watcher.h"
#include "main_window_refs.h"
#include "page_link.h"
#include "pdf_print.h"
#include "shell.h"

namespace orvelle::platform {

class GtkShell : public Shell {
 public:
  // `canned` answers dialogs from a file first (automation mode only).
  GtkShell(MainWindowRefs& window, PageLink& page, std::optional<CannedDialogs> canned);

  void show_open_dialog(std::string folder, std::vector<DialogFilter> filters,
                        DialogAnswer answer) override;
  void show_save_dialog(std::string default_path, std::vector<DialogFilter> filters,
                        DialogAnswer answer) override;
  void set_title(const std::string& title) override;
  Result<Done> launch_url(const std::string& url) override;
  Result<Done> start_pdf_export(const std::string& path) override;
  void document_shown(const std::string& path) override;
  void reload_page() override;
  void watch_files(const std::string& document, const std::vector<std::string>& images) override;
  void add_recent(const std::string& path) override;
  void emit(std::string_view event, const nlohmann::ordered_json& payload) override;

  // Files dropped on the window: to the page, or kept for the next one while none listens.
  void drop_files(const std::vector<std::string>& paths);

 private:
  bool answer_from_script(DialogAnswer& answer);

  MainWindowRefs& window_;
  PageLink& page_;
  std::optional<CannedDialogs> canned_;
  PdfPrinter pdf_printer_;
  FileWatcher file_watcher_;
};

}  // namespace orvelle::platform
