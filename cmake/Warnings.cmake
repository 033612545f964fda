# Warnings are errors for our own sources only: JUCE 7.0.5's headers warn under GCC 12.
set(ORVANTA_WARNING_FLAGS -Wall -Wextra -Wnon-virtual-dtor -Werror)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND ORVANTA_WARNING_FLAGS -Wno-dangling-pointer)
endif()
option(ORVANTA_WERROR "Treat warnings in our sources as errors" ON)
if(NOT ORVANTA_WERROR)
  list(REMOVE_ITEM ORVANTA_WARNING_FLAGS -Werror)
endif()

function(orvanta_project_warnings target)
  target_compile_options(${target} PRIVATE ${ORVANTA_WARNING_FLAGS})
endfunction()

# For the plug-in target, whose own sources sit beside JUCE's module sources. They also get back the
# flags that the target's framework flags change (cmake/CompileCost.cmake).
function(orvanta_project_warnings_sources target sources)
  set_source_files_properties(${sources} TARGET_DIRECTORY ${target}
    PROPERTIES COMPILE_OPTIONS "${ORVANTA_WARNING_FLAGS};${ORVANTA_OWN_FLAGS}")
endfunction()
