# Strict warnings for the project's own C++ code. Third-party headers come in through imported
# targets (nlohmann_json, GTK, WebKit, GoogleTest), whose include directories are SYSTEM, so
# their warnings never reach us. Generated C (the embedded page bundle) is left alone.
option(ORVELLE_WARNINGS_AS_ERRORS "Treat the host's compiler warnings as errors" ON)

set(ORVELLE_WARNING_FLAGS -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion)
if(ORVELLE_WARNINGS_AS_ERRORS)
  list(APPEND ORVELLE_WARNING_FLAGS -Werror)
  # GCC 12's optimiser reports -Wrestrict falsely inside std::string's operator+ (GCC bug
  # 105651, mended in GCC 13) in optimised builds; it stays a warning there, not an error.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    list(APPEND ORVELLE_WARNING_FLAGS -Wno-error=restrict)
  endif()
endif()

function(orvelle_strict_warnings target)
  target_compile_options(${target} PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:${ORVELLE_WARNING_FLAGS}>")
endfunction()
