// The host side of the bridge: one table maps each command name to its handler.
#pragma once

#include <string>

#include "bridge_types.h"
#include "pending.h"
#include "shell.h"

namespace orvelle::bridge {

class Dispatcher {
 public:
  // `automation`: the end-to-end tests drive the app, and the page may ask for a fresh load.
  Dispatcher(Pending& pending, Shell& shell, std::string website_base, bool automation = false);

  // Runs the named command; `reply` is called exactly once, possibly later (dialogs).
  void handle(const Request& request, Reply reply);

  Pending& pending() { return pending_; }
  Shell& shell() { return shell_; }
  const std::string& website_base() const { return website_base_; }

 private:
  Pending& pending_;
  Shell& shell_;
  std::string website_base_;
  bool automation_;
};

}  // namespace orvelle::bridge
