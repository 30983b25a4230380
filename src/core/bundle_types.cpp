/*
 * Maps a request path to a bundle file name, and a file name to its content type. Both work on
 * text alone and do not check that the file exists.
 */
#include "bundle_types.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

#include "config.h"

namespace orvelle::bundle {

std::string file_for_request_path(std::string_view decoded_path) {
  if (decoded_path.empty() || decoded_path == "/") return std::string(config::entry_document);
  if (!decoded_path.starts_with('/')) return {};
  decoded_path.remove_prefix(1);
  // Resource names never hold these; refusing them keeps lookups inside the bundle.
  if (decoded_path.find("..") != std::string_view::npos ||
      decoded_path.find('\0') != std::string_view::npos) {
    // Any ".." counts, even inside a name, so "/a..b.js" gives the empty result too.
    return {};
  }
  return std::string(decoded_path);
}

std::string_view content_type_for(std::string_view file_name) {
  // Keep the count equal to the entries: a larger one adds empty pairs, and an empty extension
  // matches every name.
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 14> types{{
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".json", "application/json"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".ico", "image/x-icon"},
      {".woff2", "font/woff2"},
      {".woff", "font/woff"},
      {".ttf", "font/ttf"},
      {".txt", "text/plain; charset=utf-8"},
      {".md", "text/markdown; charset=utf-8"},
      {".wasm", "application/wasm"},
  }};
  // Lowercased copy, so "LOGO.PNG" is image/png. The dot is part of each suffix, which keeps
  // "a.mjs" from matching ".js".
  std::string lower(file_name);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const auto& [extension, type] : types) {
    if (lower.ends_with(extension)) return type;
  }
  return "application/octet-stream";
}

}  // namespace orvelle::bundle
