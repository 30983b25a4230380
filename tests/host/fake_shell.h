// A Shell that records what the host asked of the platform.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "shell.h"

namespace orvelle::testing {

// Each override only stores its arguments or bumps a counter, then returns at once. The lists keep
// call order, so a test drives the host and afterwards reads what was requested and when relative
// to calls of the same kind. Failures are set up beforehand through launch_failure and
// pdf_failure.
struct FakeShell : Shell {
  struct Dialog {
    std::string kind;  // "open" or "save"
    std::string default_path;  // the starting folder of an open dialog
    std::vector<DialogFilter> filters;
    // Moved in and never used by the fake itself, so a dialog stays unanswered until the test acts
    // on it.
    DialogAnswer answer;
  };
  struct Event {
    std::string name;
    nlohmann::ordered_json payload;
  };

  std::vector<Dialog> dialogs;
  std::vector<Event> events;
  std::vector<std::string> titles;
  std::vector<std::string> launched;
  // While this is set, launch_url returns its text as the error; unset, launches succeed.
  std::optional<std::string> launch_failure;
  std::vector<std::string> pdf_exports;
  std::optional<std::string> pdf_failure;
  std::vector<std::string> shown;
  int reloads = 0;
  struct Watch {
    std::string document;
    std::vector<std::string> images;
  };
  std::vector<Watch> watches;
  std::vector<std::string> recent;

  // Only presence counts: an optional holding an empty string is still a failure.
  static Result<Done> outcome(const std::optional<std::string>& failure) {
    if (failure) return Error{*failure};
    return Done{};
  }

  void show_open_dialog(std::string folder, std::vector<DialogFilter> filters,
                        DialogAnswer answer) override {
    dialogs.push_back({"open", std::move(folder), std::move(filters), std::move(answer)});
  }
  void show_save_dialog(std::string default_path, std::vector<DialogFilter> filters,
                        DialogAnswer answer) override {
    dialogs.push_back({"save", std::move(default_path), std::move(filters), std::move(answer)});
  }
  void set_title(const std::string& title) override { titles.push_back(title); }
  Result<Done> launch_url(const std::string& url) override {
    // Recorded before the outcome is chosen, so a launch that fails is listed as well.
    launched.push_back(url);
    return outcome(launch_failure);
  }
  Result<Done> start_pdf_export(const std::string& path) override {
    pdf_exports.push_back(path);
    return outcome(pdf_failure);
  }
  void document_shown(const std::string& path) override { shown.push_back(path); }
  void reload_page() override { ++reloads; }
  void watch_files(const std::string& document, const std::vector<std::string>& images) override {
    watches.push_back({document, images});
  }
  void add_recent(const std::string& path) override { recent.push_back(path); }
  void emit(std::string_view event, const nlohmann::ordered_json& payload) override {
    // The event name arrives as a view, so its characters are copied to outlive the call.
    events.push_back({std::string(event), payload});
  }
};

}  // namespace orvelle::testing
