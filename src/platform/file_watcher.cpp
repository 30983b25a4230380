#include "file_watcher.h"

#include <utility>

#include "bridge_contract.h"
#include "callback_data.h"

namespace orvelle::platform {

// One monitored folder and the names in it that matter.
struct FileWatcher::Folder {
  std::string path;
  std::set<std::string> names;
  GObjectPtr<GFileMonitor> monitor;
  FileWatcher* owner = nullptr;

  ~Folder() {
    if (!monitor) return;
    g_signal_handlers_disconnect_by_data(monitor.get(), this);
    g_file_monitor_cancel(monitor.get());
  }
};

namespace {

std::string base_name(GFile* file) {
  if (file == nullptr) return {};
  GCharPtr name(g_file_get_basename(file));
  return name ? name.get() : "";
}
}  // namespace

FileWatcher::FileWatcher(Shell& shell) : shell_(shell) {}

FileWatcher::~FileWatcher() { stop_timer(); }

void FileWatcher::stop_timer() {
  if (timer_ != 0) g_source_remove(timer_);
  timer_ = 0;
}

void FileWatcher::watch(const std::string& document, const std::vector<std::string>& images) {
  const file_watch::Plan plan = file_watch::plan(document, images);
  if (document != document_) {
    // A burst of the last document is of no interest to the next one.
    stop_timer();
    burst_.reported();
  }
  document_ = document;

  std::vector<std::unique_ptr<Folder>> kept;
  for (const auto& [path, names] : plan.names_by_folder) {
    std::unique_ptr<Folder> folder;
    for (auto& old : folders_) {
      if (old && old->path == path) folder = std::move(old);
    }
    if (!folder) {
      folder = std::make_unique<Folder>();
      folder->path = path;
      folder->owner = this;
      auto gfile = adopt(g_file_new_for_path(path.c_str()));
      // A folder that cannot be watched (gone, no permission) is simply not watched.
      GFileMonitor* monitor =
          g_file_monitor_directory(gfile.get(), G_FILE_MONITOR_WATCH_MOVES, nullptr, nullptr);
      if (monitor == nullptr) continue;
      folder->monitor = adopt(monitor);
      // GIO holds back repeated change events for up to 800 ms by default; the burst logic
      // does its own coalescing, so let them through promptly.
      g_file_monitor_set_rate_limit(monitor, 50);
      g_signal_connect(monitor, "changed", G_CALLBACK(on_folder_changed), folder.get());
    }
    folder->names = names;
    kept.push_back(std::move(folder));
  }
  folders_ = std::move(kept);  // folders no longer needed are cancelled here
}

void FileWatcher::on_change() {
  const std::int64_t delay = burst_.change(g_get_monotonic_time() / 1000);
  stop_timer();
  timer_ = g_timeout_add(static_cast<guint>(delay), [](gpointer data) -> gboolean {
    // The watcher removes its timer when it goes (stop_timer), so it is there when this runs.
    auto& self = callback_data<FileWatcher>(data);
    self.timer_ = 0;
    self.report();
    return G_SOURCE_REMOVE;
  }, this);
}

void FileWatcher::report() {
  burst_.reported();
  const bool exists = g_file_test(document_.c_str(), G_FILE_TEST_IS_REGULAR);
  shell_.send(contract::event::FileChanged{document_, exists});
}

void FileWatcher::on_folder_changed(GFileMonitor*, GFile* file, GFile* other,
                                    GFileMonitorEvent event, gpointer data) {
  Folder& folder = callback_data<Folder>(data);
  if (event == G_FILE_MONITOR_EVENT_PRE_UNMOUNT || event == G_FILE_MONITOR_EVENT_UNMOUNTED) return;
  if (file_watch::concerns(folder.names, base_name(file), base_name(other))) {
    folder.owner->on_change();
  }
}

}  // namespace orvelle::platform
