/*
 * Cuts a file URL into host and path without copying, then decides from the host whether it
 * belongs to this computer. Conversion and the host filter share that one split, so they agree on
 * what counts as another host. Percent-decoding comes last, on the path alone.
 */
#include "file_url.h"

#include <algorithm>
#include <cctype>

#include "percent.h"
#include "utf8.h"

namespace orvelle::file_url {
namespace {

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // tolower is undefined for negative values other than EOF, and a plain char may be
           // negative.
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// A file URL cut into its host (empty without an authority) and the rest after it.
struct FileUrlParts {
  std::string_view host;
  std::string_view rest;
};

std::optional<FileUrlParts> split_file_url(std::string_view url) {
  constexpr std::string_view scheme = "file:";
  if (url.size() < scheme.size() || !equals_ignoring_case(url.substr(0, scheme.size()), scheme)) {
    return std::nullopt;
  }
  std::string_view rest = url.substr(scheme.size());
  // Query and fragment are not part of the path.
  rest = rest.substr(0, rest.find_first_of("?#"));
  if (!rest.starts_with("//")) return FileUrlParts{{}, rest};
  rest.remove_prefix(2);
  const std::size_t slash = std::min(rest.find('/'), rest.size());
  return FileUrlParts{rest.substr(0, slash), rest.substr(slash)};
}

bool is_this_computer(std::string_view host) {
  return host.empty() || equals_ignoring_case(host, "localhost");
}

}  // namespace

std::optional<std::string> to_path(std::string_view url) {
  const std::optional<FileUrlParts> parts = split_file_url(url);
  // The leading slash is required, so a relative form such as "file:a.md" gives nothing.
  if (!parts || !is_this_computer(parts->host) || !parts->rest.starts_with('/')) {
    return std::nullopt;
  }
  // Decoding after the split keeps an escaped "%3F" as a question mark in the name instead of a
  // query start.
  return utf8::decode_lossy(percent::decode_lenient(parts->rest));
}

bool names_other_host(std::string_view url) {
  const std::optional<FileUrlParts> parts = split_file_url(url);
  return parts && !is_this_computer(parts->host);
}

std::vector<std::string> without_other_hosts(const std::vector<std::string>& urls) {
  std::vector<std::string> kept;
  for (const std::string& url : urls) {
    if (!names_other_host(url)) kept.push_back(url);
  }
  return kept;
}

std::optional<std::string> first_path(const std::vector<std::string>& urls) {
  for (const std::string& url : urls) {
    if (auto path = to_path(url)) return path;
  }
  return std::nullopt;
}

}  // namespace orvelle::file_url
