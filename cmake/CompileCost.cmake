# Compile cost. The framework's module units and the developer targets are compiled with lighter flags
# than the product's own sources; generated code only changes where noted.
#
# ORVANTA_FRAMEWORK_FLAGS: the framework's module units in the shared code and the plug-in wrappers.
#   Normal build: line tables only (-g1); the machine code is the same as with -g.
#   Sanitizer builds: no optimisation; the sanitized runs are there for our code, which keeps -O1.
# ORVANTA_OWN_FLAGS: our sources in the shared-code target, restoring what the framework flags change.
# ORVANTA_TOOLING_FLAGS: tests, tools and benchmarks in the normal build: line tables only.
# Pass -DORVANTA_FULL_DEBUG_INFO=ON for full debug information everywhere.
option(ORVANTA_FULL_DEBUG_INFO "Full debug information for the framework, tests, tools and benchmarks" OFF)

set(ORVANTA_FRAMEWORK_FLAGS "")
set(ORVANTA_OWN_FLAGS "")
set(ORVANTA_TOOLING_FLAGS "")
if(ORVANTA_SANITIZE OR ORVANTA_TSAN)
  set(ORVANTA_FRAMEWORK_FLAGS -O0)
  set(ORVANTA_OWN_FLAGS -O1)
elseif(NOT ORVANTA_FULL_DEBUG_INFO)
  set(ORVANTA_FRAMEWORK_FLAGS $<$<CONFIG:RelWithDebInfo>:-g1>)
  set(ORVANTA_OWN_FLAGS $<$<CONFIG:RelWithDebInfo>:-g>)
  set(ORVANTA_TOOLING_FLAGS $<$<CONFIG:RelWithDebInfo>:-g1>)
endif()
# The framework's FLAC reader shifts negative samples left, undefined before C++20 and an arithmetic
# shift on every compiler: the sanitizer and fuzzing builds do not stop on it there, and still do in
# our code.
if(ORVANTA_FUZZ OR ORVANTA_SANITIZE)
  list(APPEND ORVANTA_FRAMEWORK_FLAGS -fno-sanitize=shift-base)
  list(APPEND ORVANTA_OWN_FLAGS -fsanitize=shift-base)
endif()
# GCC's -fsanitize=undefined leaves out float-to-int conversions that overflow (stored layout values,
# pixel positions from untrusted sizes): our own sources check them too.
if(ORVANTA_SANITIZE)
  list(APPEND ORVANTA_OWN_FLAGS -fsanitize=float-cast-overflow -fno-sanitize-recover=float-cast-overflow)
  list(APPEND ORVANTA_TOOLING_FLAGS -fsanitize=float-cast-overflow -fno-sanitize-recover=float-cast-overflow)
endif()
