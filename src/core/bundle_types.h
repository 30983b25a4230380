// How the embedded page bundle is addressed and labelled.
#pragma once

#include <string>
#include <string_view>

namespace orvelle::bundle {

// The bundle file a request path names: "/" is the entry document; the leading "/" is
// dropped. Empty when the path cannot name a bundle file.
std::string file_for_request_path(std::string_view decoded_path);

// Content type by file name extension, for the types a page build produces.
std::string_view content_type_for(std::string_view file_name);

}  // namespace orvelle::bundle
