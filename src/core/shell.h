// The platform facilities that host commands and the document hand-off rely on. The platform
// layer implements them; tests use fakes.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "result.h"

namespace orvelle {

struct DialogFilter {
  std::string name;
  // File name extensions without the dot; "*" admits every file.
  std::vector<std::string> extensions;
};

// The chosen path, or nothing when the user cancelled.
using DialogAnswer = std::function<void(std::optional<std::string>)>;

class Shell {
 public:
  virtual ~Shell() = default;

  // Starts in `folder`, or where the dialog likes when it is empty or gone.
  virtual void show_open_dialog(std::string folder, std::vector<DialogFilter> filters,
                                DialogAnswer answer) = 0;
  virtual void show_save_dialog(std::string default_path, std::vector<DialogFilter> filters,
                                DialogAnswer answer) = 0;
  virtual void set_title(const std::string& title) = 0;
  // Hands a web address to the system's browser; the error text when that fails.
  virtual Result<Done> launch_url(const std::string& url) = 0;
  // Hands a PDF print of the page to `path` over to the UI thread; the outcome follows as the
  // event "pdf-done". The reason when the job cannot be handed over.
  virtual Result<Done> start_pdf_export(const std::string& path) = 0;
  // The page shows `path` ("" for no document): the window can be shown without a flash of
  // the empty page, and a restarted page knows what to reopen.
  virtual void document_shown(const std::string& path) = 0;
  // Loads the page afresh (automation only: the page never reloads itself otherwise).
  virtual void reload_page() = 0;
  // Watches the document shown and the local images it shows, replacing the last watch; a
  // burst of changes to any of them is reported as the event "file-changed".
  virtual void watch_files(const std::string& document, const std::vector<std::string>& images) = 0;
  // Adds a document to the desktop's recently used files.
  virtual void add_recent(const std::string& path) = 0;
  // Sends an event to the page, members in the order given; a failure to deliver is ignored.
  virtual void emit(std::string_view event, const nlohmann::ordered_json& payload) = 0;

  // Sends one of the declared events (contract::event::*) under its declared name.
  template <typename Event>
  void send(const Event& event) {
    emit(Event::name, event.payload());
  }
};

}  // namespace orvelle
