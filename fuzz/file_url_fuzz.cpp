// File URLs: any input converts to a valid absolute path or to nothing, and every path GLib
// turns into a file URL (empty host or "localhost") comes back exactly; other hosts never do.
#include <glib.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "check.h"
#include "file_url.h"
#include "reference.h"
#include "utf8.h"

namespace {

struct GFreeDeleter {
  void operator()(char* p) const { g_free(p); }
};

std::unique_ptr<char, GFreeDeleter> to_uri(const std::string& path, const char* host) {
  return std::unique_ptr<char, GFreeDeleter>(g_filename_to_uri(path.c_str(), host, nullptr));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  if (const auto path = orvelle::file_url::to_path(input)) {
    FUZZ_CHECK(orvelle::utf8::is_valid(*path));
    FUZZ_CHECK(!path->empty() && path->front() == '/');
  }

  // The input as a path: "/" in front, no NUL (a C path cannot hold one).
  std::string path = "/" + std::string(input);
  if (path.find('\0') != std::string::npos) return 0;
  const std::string expected = orvelle::utf8::decode_lossy(path);
  for (const char* host : {static_cast<const char*>(nullptr), "localhost"}) {
    const auto uri = to_uri(path, host);
    FUZZ_CHECK(uri != nullptr);
    const auto back = orvelle::file_url::to_path(uri.get());
    FUZZ_CHECK(back.has_value());
    FUZZ_CHECK(*back == expected);
    // The first convertible URL of a request wins, whatever comes before it.
    const auto first = orvelle::file_url::first_path({"https://example.invalid/a.md", uri.get()});
    FUZZ_CHECK(first == back);
  }
  const auto remote = to_uri(path, "example.invalid");
  FUZZ_CHECK(remote != nullptr);
  FUZZ_CHECK(!orvelle::file_url::to_path(remote.get()).has_value());
  return 0;
}
