# SPDX-FileCopyrightText: 2026 松石客
# SPDX-License-Identifier: GPL-3.0-or-later

# Builds of the same source give the same bytes, wherever and whenever they
# are made. QINGLUO_SOURCE_DATE_EPOCH is the one time that goes into the
# files (the zip, the Debian package): SOURCE_DATE_EPOCH from the
# environment where it is set, else the time of the last commit, else (in an
# unpacked source archive, whose files carry that time) the time of this
# project's CMakeLists.txt.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(epoch "$ENV{SOURCE_DATE_EPOCH}")
else()
    find_package(Git QUIET)
    if(GIT_FOUND AND EXISTS ${PROJECT_SOURCE_DIR}/.git)
        execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct
            WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
            OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    endif()
    if(NOT epoch)
        file(TIMESTAMP ${PROJECT_SOURCE_DIR}/CMakeLists.txt epoch "%s" UTC)
    endif()
endif()
if(NOT epoch MATCHES "^[0-9]+$")
    message(FATAL_ERROR "SOURCE_DATE_EPOCH must be a number of seconds, not '${epoch}'")
endif()
# Included from the top directory, so every directory below sees it.
set(QINGLUO_SOURCE_DATE_EPOCH ${epoch})

if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    # No source or build folder in the binaries.
    add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=
                        -ffile-prefix-map=${PROJECT_BINARY_DIR}/=)
    if(WIN32)
        # The PE header's link time stays zero.
        add_link_options(LINKER:--no-insert-timestamp)
    endif()
endif()

# Installed folders get the usual mode whatever the umask of the one who
# builds, as installed files already do, so that packages come out the same.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
