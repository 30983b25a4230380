// Watches the document shown (and its local images) through GIO folder monitors and reports
// each burst of changes to the page as the event "file-changed".
#pragma once

#include <gio/gio.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "file_watch.h"
#include "gobject_ptr.h"
#include "shell.h"

namespace orvelle::platform {

class FileWatcher {
 public:
  explicit FileWatcher(Shell& shell);
  ~FileWatcher();
  FileWatcher(const FileWatcher&) = delete;
  FileWatcher& operator=(const FileWatcher&) = delete;

  // Replaces what is watched. Folders already watched keep their monitor, so a change that
  // arrives while the page re-renders is not lost.
  void watch(const std::string& document, const std::vector<std::string>& images);

 private:
  struct Folder;

  static void on_folder_changed(GFileMonitor* monitor, GFile* file, GFile* other,
                                GFileMonitorEvent event, gpointer data);
  void on_change();
  void report();
  void stop_timer();

  Shell& shell_;
  std::string document_;
  std::vector<std::unique_ptr<Folder>> folders_;
  file_watch::Burst burst_;
  guint timer_ = 0;
};

}  // namespace orvelle::platform
