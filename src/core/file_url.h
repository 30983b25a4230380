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

// The first URL of a request that converts; the rest are ignored.
std::optional<std::string> first_path(const std::vector<std::string>& urls);

}  // namespace orvelle::file_url
