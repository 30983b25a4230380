# A RelWithDebInfo program carries about four times its own size in debug information. It moves
# into <program>.debug beside the program, which keeps only a link to it: debuggers still find
# every line, and what is run or installed (by `cmake --install`) is the lean program.
function(orvelle_split_debug_info target)
  if(NOT CMAKE_BUILD_TYPE STREQUAL "RelWithDebInfo" OR NOT CMAKE_OBJCOPY)
    return()
  endif()
  set(program $<TARGET_FILE:${target}>)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_OBJCOPY} --only-keep-debug ${program} ${program}.debug
    COMMAND ${CMAKE_OBJCOPY} --strip-debug --add-gnu-debuglink=${program}.debug ${program}
    COMMENT "Moving the debug information of ${target} into ${target}.debug"
    VERBATIM)
endfunction()
