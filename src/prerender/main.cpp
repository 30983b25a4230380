// orvelle-prerender: renders one Markdown text to HTML with the page's own markdown stage (the
// script the host hands over: the parse worker's, which defines `renderMarkdown`), in a process
// of its own so that the viewer's host neither waits for it nor keeps its script heap afterwards.
// Standard input: the framed script and text (prerender_input.h); standard output: the HTML.
// The status is 0 only when the HTML is whole.
#include <jsc/jsc.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "file_lockdown.h"
#include "prerender_input.h"
#include "read_all.h"

namespace {

bool write_all(const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t count = write(STDOUT_FILENO, data, size);
    if (count <= 0) return false;
    data += count;
    size -= static_cast<std::size_t>(count);
  }
  return true;
}

// The page's clock, for the highlighting budget: milliseconds on a monotonic clock.
double now_ms() { return static_cast<double>(g_get_monotonic_time()) / 1000.0; }

void give_the_script_a_clock(JSCContext* context) {
  JSCValue* performance = jsc_value_new_object(context, nullptr, nullptr);
  JSCValue* now = jsc_value_new_function(context, "now", G_CALLBACK(now_ms), nullptr, nullptr,
                                         G_TYPE_DOUBLE, 0);
  jsc_value_object_set_property(performance, "now", now);
  jsc_context_set_value(context, "performance", performance);
  g_object_unref(now);
  g_object_unref(performance);
}

int fail(const char* what, JSCContext* context = nullptr) {
  JSCException* exception = context ? jsc_context_get_exception(context) : nullptr;
  char* report = exception ? jsc_exception_report(exception) : nullptr;
  std::fprintf(stderr, "orvelle-prerender: %s%s%s\n", what, report ? ": " : "", report ? report : "");
  g_free(report);
  return EXIT_FAILURE;
}

}  // namespace

int main() {
  const orvelle::Result<std::string> input =
      orvelle::read_all(orvelle::read_from(STDIN_FILENO), orvelle::prerender::max_input_bytes);
  if (!input.ok()) return fail(("cannot read the input: " + input.error()).c_str());
  const auto framed = orvelle::prerender::parse_input(input.value());
  if (!framed.ok()) return fail(framed.error().c_str());
  const orvelle::prerender::Input& parts = framed.value();

  JSCContext* context = jsc_context_new();
  give_the_script_a_clock(context);
  // The text comes from outside: from here on nothing run may open, create or run a file.
  orvelle::lockdown::deny_file_access();
  // The script is a module without imports or exports; it runs as one would, in strict mode.
  const std::string script = "\"use strict\";" + std::string(parts.script);
  g_object_unref(jsc_context_evaluate_with_source_uri(context, script.data(),
                                                      static_cast<gssize>(script.size()),
                                                      "orvelle:parse-worker.js", 1));
  if (jsc_context_get_exception(context)) return fail("the script failed", context);

  JSCValue* render = jsc_context_get_value(context, "renderMarkdown");
  GBytes* text_bytes = g_bytes_new_static(parts.text.data(), parts.text.size());
  JSCValue* text = jsc_value_new_string_from_bytes(context, text_bytes);
  JSCValue* html = jsc_value_function_call(render, JSC_TYPE_VALUE, text, G_TYPE_NONE);
  if (jsc_context_get_exception(context) || !jsc_value_is_string(html)) {
    return fail("the rendering failed", context);
  }
  GBytes* html_bytes = jsc_value_to_string_as_bytes(html);
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(html_bytes, &size));
  const bool written = write_all(data, size);
  // The process ends here; its heap goes with it.
  return written ? EXIT_SUCCESS : fail("cannot write the HTML");
}
