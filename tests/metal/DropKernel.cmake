# Writes kernel text with one kernel renamed, as a library built without it would be.
#   cmake -DINPUT=... -DOUTPUT=... -DKERNEL=GlowBlurV -P DropKernel.cmake
file(READ "${INPUT}" text)
string(REPLACE "kernel void ${KERNEL}(" "kernel void ${KERNEL}Dropped(" text "${text}")
file(WRITE "${OUTPUT}" "${text}")
