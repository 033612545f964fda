// The kernels' portable paths (built with ORVANTA_PORTABLE_KERNELS; KERNEL_PATH_UNDER_TEST is portablePath).
#include "KernelPathDefinition.h"
