# SPDX-FileCopyrightText: 2026 松石客
# SPDX-License-Identifier: GPL-3.0-or-later

# Run by cpack after it has made the Debian package. CPack gives each member
# of the package's ar archive the mode of the file it wrote, which follows
# the umask of the one who runs it; dpkg-deb writes 100644 for every member.
# So does this, in place: the ar headers are fixed-width ASCII.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    if(NOT package MATCHES "\\.deb$")
        continue()
    endif()
    file(SIZE ${package} size)
    set(offset 8) # after "!<arch>\n"
    while(offset LESS size)
        file(READ ${package} header OFFSET ${offset} LIMIT 60)
        string(SUBSTRING "${header}" 48 10 member_size)
        string(STRIP "${member_size}" member_size)
        math(EXPR mode_offset "${offset} + 40")
        execute_process(
            COMMAND sh -c "printf '100644  ' | dd of=\"$1\" bs=1 seek=$2 conv=notrunc status=none"
                    sh ${package} ${mode_offset}
            RESULT_VARIABLE result)
        if(NOT result EQUAL 0)
            message(FATAL_ERROR "could not set the member modes of ${package}")
        endif()
        # Members start at even offsets.
        math(EXPR offset "${offset} + 60 + ${member_size} + (${member_size} % 2)")
    endwhile()
endforeach()
