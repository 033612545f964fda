// This build's kernels (KERNEL_PATH_UNDER_TEST is asBuilt: see tests/CMakeLists.txt).
#include "KernelPathDefinition.h"
