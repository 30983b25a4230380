// Names each case of a parameterised test after its `name` member, so a failure says which row
// of the table broke.
#pragma once

#include <string>

namespace orvelle::testing {

struct CaseName {
  template <class ParamInfo>
  std::string operator()(const ParamInfo& row) const {
    return std::string(row.param.name);
  }
};

}  // namespace orvelle::testing
