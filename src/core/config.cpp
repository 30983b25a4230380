/*
 * Joins the fixed directives and puts the website base last with no closing semicolon, so it
 * becomes one more source allowed by connect-src.
 */
#include "config.h"

namespace orvelle::config {

std::string content_security_policy(std::string_view website_base) {
  std::string policy;
  policy += "default-src 'self'; ";
  policy += "img-src 'self' asset: asset://localhost data:; ";
  policy += "style-src 'self' 'unsafe-inline'; ";
  policy += "font-src 'self' data:; ";
  policy += "connect-src 'self' orvelle://localhost ";
  policy += website_base;
  return policy;
}

}  // namespace orvelle::config
