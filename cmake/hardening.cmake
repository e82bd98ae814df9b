# SPDX-FileCopyrightText: 2026 松石客
# SPDX-License-Identifier: GPL-3.0-or-later

# The hardening of the project's own code. On Linux, what Debian's
# dpkg-buildflags gives with every hardening feature on: a strong stack
# protector, fortified C library calls, format checks, stack clash and
# control-flow protection (on x86 indirect branch tracking and shadow
# stacks, -fcf-protection; on 64-bit ARM branch protection, return
# addresses signed with PAC and indirect branch targets marked for BTI, as
# Debian 13 builds arm64), full RELRO with immediate binding, and a
# position-independent executable. On Windows: ASLR with the relocation
# table kept (static MinGW links have been known to drop it), DEP, and the
# stack protector from MinGW's libssp.
include(CheckCXXCompilerFlag)
include(CheckPIESupported)

if(NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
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
# fortified versions would go around.
if(NOT QINGLUO_SANITIZE)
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

# Qt asks for code compiled with -fPIC (it checks that in its headers) and
# its CMake files add that flag; the executables are linked as PIE.
check_pie_supported(OUTPUT_VARIABLE pie_message LANGUAGES CXX)
if(CMAKE_CXX_LINK_PIE_SUPPORTED)
    add_link_options(-pie)
endif()
