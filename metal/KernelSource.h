// The kernel text: Kernels.metal with the record and the pass code it includes, standing alone.
#ifndef MOLVY_KERNEL_SOURCE_H
#define MOLVY_KERNEL_SOURCE_H

extern const char kKernelSource[];

#endif
