// Answers for custom-scheme requests, with every header set explicitly.
#pragma once

#include <webkit/webkit.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gobject_ptr.h"

namespace orvelle::platform {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// WebKit replaces all headers when any are given, so Content-Type goes into the set too.
void respond(WebKitURISchemeRequest* request, int status, std::string_view content_type,
             GBytes* body, const HeaderList& extra_headers = {});

// The request's path, still percent-encoded as WebKit hands it over ("" if it has none).
std::string_view request_path(WebKitURISchemeRequest* request);

// Wraps a string's bytes without copying them.
GBytesPtr bytes_from_string(std::string text);

}  // namespace orvelle::platform
