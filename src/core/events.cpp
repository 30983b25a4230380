/*
 * Stores the first path that converts before sending the event, and leaves pending untouched when
 * no URL of the request converts.
 */
#include "events.h"

#include "bridge_contract.h"
#include "file_url.h"

namespace orvelle::events {

bool hand_off_open_request(const std::vector<std::string>& urls, Pending& pending, Shell& shell) {
  std::optional<std::string> path = file_url::first_path(urls);
  if (!path) return false;
  pending.store(*path);
  shell.send(contract::event::OpenFile{*path});
  return true;
}

}  // namespace orvelle::events
