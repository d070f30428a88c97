# Cross build for 64-bit Arm Linux with Debian's cross compilers (gcc-aarch64-linux-gnu and
# g++-aarch64-linux-gnu), whose libraries and headers live under /usr/aarch64-linux-gnu. Programs
# built here run under qemu-user (package qemu-user): ctest starts every test through the
# emulator, which finds the Arm dynamic loader and libraries under the same directory.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(ICV_CROSS_ROOT /usr/aarch64-linux-gnu)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# Libraries, headers and packages come from the Arm root only; programs (python3, the build
# tools) are the build machine's own.
set(CMAKE_FIND_ROOT_PATH "${ICV_CROSS_ROOT}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L "${ICV_CROSS_ROOT}")
