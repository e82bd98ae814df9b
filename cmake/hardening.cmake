# SPDX-FileCopyrightText: 2026 松石客
# SPDX-License-Identifier: GPL-3.0-or-later

# The hardening of the project's own code, where no distribution's package
# build brings its own flags (the Debian package's rules turn
# QINGLUO_HARDENING off and take dpkg-buildflags'). On Linux: a strong stack
# protector, fortified C library calls (never at a lower level than the
# compiler's own), format checks, stack clash and control-flow protection
# (x86's -fcf-protection; on 64-bit ARM, return addresses signed with PAC and
# indirect branches landing on BTI marks), full RELRO with immediate binding,
# and a position-independent executable. On Windows: ASLR with the
# relocation table kept (static MinGW links have been known to drop it), DEP,
# and the stack protector from MinGW's libssp.
include(CheckCXXCompilerFlag)
include(CheckCXXSourceCompiles)
include(CheckPIESupported)

if(NOT QINGLUO_HARDENING OR NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    return()
endif()

add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
add_link_options(-fstack-protector-strong)

if(WIN32)
    add_link_options(LINKER:--dynamicbase LINKER:--nxcompat LINKER:--enable-reloc-section)
    return()
endif()

# Fortified calls need the optimiser; a debug build goes without them, and
# so does a build with AddressSanitizer, whose checks of those calls the
# fortified versions would go around. Level 2 where the compiler and the
# flags given fortify less, or not at all.
set(CMAKE_REQUIRED_FLAGS "${CMAKE_CXX_FLAGS} -O2")
check_cxx_source_compiles("#include <cstdio>
#if !defined(_FORTIFY_SOURCE) || _FORTIFY_SOURCE < 2
#error
#endif
int main() {}" QINGLUO_FORTIFIED_ALREADY)
unset(CMAKE_REQUIRED_FLAGS)
if(NOT QINGLUO_SANITIZE AND NOT QINGLUO_FORTIFIED_ALREADY)
    add_compile_options($<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE>
                        $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
endif()
# Each compiler takes the control-flow protection of its own target.
foreach(flag -fstack-clash-protection -fcf-protection -mbranch-protection=standard)
    string(MAKE_C_IDENTIFIER "QINGLUO_HAS${flag}" result)
    check_cxx_compiler_flag(${flag} ${result})
    if(${result})
        add_compile_options(${flag})
    endif()
endforeach()
add_link_options(LINKER:-z,relro LINKER:-z,now)

# Qt asks for code compiled with -fPIC and its CMake files add it; CMake
# links the executables as PIE (policy CMP0083).
check_pie_supported(LANGUAGES CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
