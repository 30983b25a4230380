# The one sanitizer set-up. Every build that wants instrumentation turns it on here, and it
# applies to everything the build compiles, so the core library, the host tests and the fuzz
# targets are instrumented alike:
#   ORVELLE_SANITIZE=ON    AddressSanitizer + UndefinedBehaviorSanitizer (preset "sanitize",
#                          scripts/sanitize.sh)
#   ORVELLE_BUILD_FUZZ=ON  the same plus libFuzzer's coverage, and the targets in fuzz/
#                          (clang only; preset "fuzz", scripts/fuzz.sh)
option(ORVELLE_SANITIZE "Instrument every target with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(ORVELLE_BUILD_FUZZ "Build the libFuzzer targets in fuzz/ (needs clang; implies ORVELLE_SANITIZE)" OFF)

if(ORVELLE_BUILD_FUZZ AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "libFuzzer needs clang: configure with -DCMAKE_CXX_COMPILER=clang++ (preset \"fuzz\")")
endif()

if(ORVELLE_SANITIZE OR ORVELLE_BUILD_FUZZ)
  # Any finding stops the program, so a test or a fuzz run cannot pass over one.
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer -g)
  add_link_options(-fsanitize=address,undefined)
endif()
if(ORVELLE_BUILD_FUZZ)
  # Coverage for libFuzzer everywhere; only the fuzz targets link its main (fuzz/CMakeLists.txt).
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
