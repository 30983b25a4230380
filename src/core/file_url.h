// File URLs from open-document requests turned into document paths.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvelle::file_url {

// A file URL whose host is empty or "localhost" gives its percent-decoded path, as text
// (invalid UTF-8 replaced). Other schemes and other hosts give nothing.
std::optional<std::string> to_path(std::string_view url);

// Whether `url` is a file URL naming a host other than this computer ("file://server/x").
// GIO forgets the host when it turns such a URL into a file, so the host filters these out of
// an open request while it still sees the URL as sent.
bool names_other_host(std::string_view url);

// `urls` in order, without those that name another host.
std::vector<std::string> without_other_hosts(const std::vector<std::string>& urls);

// The first URL of a request that converts; the rest are ignored.
std::optional<std::string> first_path(const std::vector<std::string>& urls);

}  // namespace orvelle::file_url
