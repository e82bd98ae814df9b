# SPDX-FileCopyrightText: 2026 松石客
# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-building the program for 64-bit ARM Linux (Debian's arm64) on an
# amd64 Debian machine, with Debian's cross compilers
# (crossbuild-essential-arm64) and Qt's arm64 libraries installed through
# multiarch (qtbase5-dev:arm64):
#   cmake -S . -B build/arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake
# Tests run under qemu's aarch64 user emulator, which finds the arm64
# dynamic loader and libraries where multiarch installs them.

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
# Libraries and CMake packages from arm64's multiarch folders, which CMake
# searches through CMAKE_LIBRARY_ARCHITECTURE (from the compiler); programs
# (moc, uic, rcc) from the build machine.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)

find_program(QINGLUO_QEMU_AARCH64 NAMES qemu-aarch64-static qemu-aarch64)
if(QINGLUO_QEMU_AARCH64)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${QINGLUO_QEMU_AARCH64})
endif()

