// The host side of the bridge: the command table generated from contract/bridge.json maps
// each command name to its handler (in bridge.cpp), which gets its arguments parsed.
#pragma once

#include <functional>
#include <string>

#include "batch_export.h"
#include "bridge_types.h"
#include "pending.h"
#include "shell.h"
#include "startup_prerender.h"

namespace orvelle::bridge {

class Dispatcher {
 public:
  // `automation`: the end-to-end tests drive the app, and the page may ask for a fresh load.
  Dispatcher(Pending& pending, Shell& shell, std::string website_base, bool automation = false);

  // Runs the named command; `reply` is called exactly once, possibly later (dialogs).
  void handle(const Request& request, Reply reply);

  Pending& pending() { return pending_; }
  // The start-up document rendered ahead of the page, when the platform had it rendered.
  StartupPrerender& startup_prerender() { return startup_prerender_; }
  Shell& shell() { return shell_; }
  const std::string& website_base() const { return website_base_; }

  // Command-line export: the page takes its job from `run` and reports each item back;
  // `finished` is called once every item is reported. Without a run the page has no job.
  void attach_batch(batch::Run& run, std::function<void()> finished);
  batch::Run* batch() { return batch_; }
  void batch_progressed();

 private:
  Pending& pending_;
  StartupPrerender startup_prerender_;
  Shell& shell_;
  std::string website_base_;
  bool automation_;
  batch::Run* batch_ = nullptr;
  std::function<void()> batch_finished_;
};

}  // namespace orvelle::bridge
