#include "prerender_helper.h"

#include <gio/gio.h>
#include <glib/gstdio.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "app_scheme.h"
#include "file_commands.h"
#include "gobject_ptr.h"
#include "prerender_input.h"
#include "trace.h"
#include "utf8.h"

namespace orvelle::platform {
namespace {

// The parse worker's script: it defines the markdown stage as `renderMarkdown` where it runs
// outside a worker.
constexpr const char* kScript = "assets/parse-worker.js";
constexpr const char* kHelperName = "orvelle-prerender";
// A helper that has not answered by then is ended, and the page renders the document itself.
// It takes about 80 ms on a 20 KB document; the page asks about 200 ms after it starts.
constexpr guint kHelperTimeLimitMs = 1500;

// Installed, the helper lives in libexec beside the program's bin folder; in a build folder,
// beside the program.
std::optional<std::string> helper_path() {
  GCharPtr program(g_file_read_link("/proc/self/exe", nullptr));
  if (!program) return std::nullopt;
  GCharPtr folder(g_path_get_dirname(program.get()));
  for (const char* relative : {"../libexec/orvelle", "."}) {
    GCharPtr candidate(g_build_filename(folder.get(), relative, kHelperName, nullptr));
    if (g_file_test(candidate.get(), G_FILE_TEST_IS_EXECUTABLE)) return std::string(candidate.get());
  }
  return std::nullopt;
}

struct Run {
  StartupPrerender& state;
  GObjectPtr<GSubprocess> helper;
  guint time_limit = 0;
};

std::optional<std::string> html_of(GSubprocess* helper, GBytes* output) {
  if (!g_subprocess_get_if_exited(helper) || g_subprocess_get_exit_status(helper) != 0 || !output) {
    return std::nullopt;
  }
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(output, &size));
  std::string html(data ? data : "", size);
  // Only whole UTF-8 goes to the page as HTML; anything else and the page renders it itself.
  if (!utf8::is_valid(html)) return std::nullopt;
  return html;
}

void on_helper_done(GObject* source, GAsyncResult* result, gpointer data) {
  auto* run = static_cast<Run*>(data);
  GBytes* output = nullptr;
  ErrorSlot error;
  const bool communicated = g_subprocess_communicate_finish(G_SUBPROCESS(source), result, &output,
                                                            nullptr, error.out());
  GBytesPtr owned_output(output);
  if (run->time_limit != 0) g_source_remove(run->time_limit);
  std::optional<std::string> html;
  if (communicated) html = html_of(run->helper.get(), output);
  trace::mark(html ? "prerendered" : "prerender-failed");
  run->state.finish(std::move(html));
  delete run;
}

void delete_string(gpointer owned) { delete static_cast<std::string*>(owned); }

gboolean on_time_limit(gpointer data) {
  auto* run = static_cast<Run*>(data);
  run->time_limit = 0;
  // The communication ends with the process, and `on_helper_done` reports the failure.
  g_subprocess_force_exit(run->helper.get());
  return G_SOURCE_REMOVE;
}

}  // namespace

void start_startup_prerender(StartupPrerender& state, const std::string& path) {
  if (path.empty()) return;
  const std::optional<std::string> helper = helper_path();
  const std::string script_resource = std::string(bundle_resource_prefix) + "/" + kScript;
  GBytesPtr script(g_resources_lookup_data(script_resource.c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr));
  if (!helper || !script) return;
  // A long document is not read twice: it is not rendered ahead anyway.
  GStatBuf status;
  if (g_stat(path.c_str(), &status) != 0 || !may_render_ahead(static_cast<std::uint64_t>(status.st_size))) {
    return;
  }
  Result<std::string> text = files::read_markdown(path);
  if (!text.ok() || utf8::utf16_length(text.value()) > kStartupPrerenderMaxLength) return;

  ErrorSlot error;
  const char* argv[] = {helper->c_str(), nullptr};
  GObjectPtr<GSubprocess> process(g_subprocess_newv(
      argv, static_cast<GSubprocessFlags>(G_SUBPROCESS_FLAGS_STDIN_PIPE | G_SUBPROCESS_FLAGS_STDOUT_PIPE),
      error.out()));
  if (!process) return;

  gsize script_size = 0;
  const auto* script_data = static_cast<const char*>(g_bytes_get_data(script.get(), &script_size));
  // The bytes handed to the helper own their string, for as long as the writing needs them.
  auto* input = new std::string(
      prerender::frame_input(std::string_view(script_data, script_size), text.value()));
  GBytesPtr input_bytes(g_bytes_new_with_free_func(input->data(), input->size(), delete_string, input));
  trace::mark("prerender-started");
  state.begin(path, std::move(text).value());
  auto* run = new Run{state, std::move(process)};
  run->time_limit = g_timeout_add(kHelperTimeLimitMs, on_time_limit, run);
  g_subprocess_communicate_async(run->helper.get(), input_bytes.get(), nullptr, on_helper_done, run);
}

}  // namespace orvelle::platform
