#include "file_url.h"

#include <algorithm>
#include <cctype>

#include "percent.h"
#include "utf8.h"

namespace orvelle::file_url {
namespace {

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

std::optional<std::string> to_path(std::string_view url) {
  constexpr std::string_view scheme = "file:";
  if (url.size() < scheme.size() || !equals_ignoring_case(url.substr(0, scheme.size()), scheme)) {
    return std::nullopt;
  }
  std::string_view rest = url.substr(scheme.size());
  // Query and fragment are not part of the path.
  rest = rest.substr(0, rest.find_first_of("?#"));

  if (rest.starts_with("//")) {
    rest.remove_prefix(2);
    const std::size_t slash = rest.find('/');
    const std::string_view host = rest.substr(0, slash);
    if (!host.empty() && !equals_ignoring_case(host, "localhost")) return std::nullopt;
    if (slash == std::string_view::npos) return std::nullopt;
    rest.remove_prefix(slash);
  }
  if (!rest.starts_with('/')) return std::nullopt;
  return utf8::decode_lossy(percent::decode_lenient(rest));
}

std::optional<std::string> first_path(const std::vector<std::string>& urls) {
  for (const std::string& url : urls) {
    if (auto path = to_path(url)) return path;
  }
  return std::nullopt;
}

}  // namespace orvelle::file_url
