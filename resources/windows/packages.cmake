# SPDX-FileCopyrightText: 2026 松石客
# SPDX-License-Identifier: GPL-3.0-or-later
# The portable zip and the installer of the Windows program, made from the
# program and the texts that go with it:
#   cmake -DEXE=qingluo.exe -DDOCS=DIR -DVERSION=3.0.0.0 -DEPOCH=SECONDS -DOUTPUT=DIR
#         [-DSIGNATURES=DIR [-DCAFILE=CERTIFICATES]] -P packages.cmake
# DOCS holds LICENSE.txt, THIRD-PARTY-NOTICES.txt and README.txt; EPOCH is
# the time of every entry of the zip. OUTPUT gets qingluo-VERSION-win32.zip
# and qingluo-VERSION-win32-setup.exe. With SIGNATURES (scripts/sign.sh
# writes them), the program's detached signature is first attached to it,
# as OUTPUT/qingluo.exe, which the zip and the installer then hold, and the
# installer's, where there is one, to the installer. osslsigncode checks
# each against the certificates of the machine, or CAFILE. The build
# (resources/CMakeLists.txt) and scripts/sign.sh both make them so.
cmake_minimum_required(VERSION 3.22)

foreach(variable IN ITEMS EXE DOCS VERSION EPOCH OUTPUT)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "packages.cmake needs -D${variable}=...")
    endif()
endforeach()
find_program(MAKENSIS makensis REQUIRED)
find_program(PYTHON3 python3 REQUIRED)
set(base ${OUTPUT}/qingluo-${VERSION}-win32)
file(MAKE_DIRECTORY ${OUTPUT})

# attach(FILE SIGNATURE OUTPUT): FILE with SIGNATURE attached, as OUTPUT.
function(attach file signature output)
    find_program(OSSLSIGNCODE osslsigncode REQUIRED)
    set(ca)
    if(CAFILE)
        set(ca -CAfile ${CAFILE})
    endif()
    execute_process(COMMAND ${OSSLSIGNCODE} attach-signature ${ca} -sigin ${signature}
                            -in ${file} -out ${output}.part
        RESULT_VARIABLE result OUTPUT_VARIABLE log ERROR_VARIABLE log)
    if(NOT result EQUAL 0)
        file(REMOVE ${output}.part)
        message(FATAL_ERROR "${signature} is no valid signature of ${file} (a signature of "
            "another build, or one the certificates here do not vouch for):\n${log}")
    endif()
    file(RENAME ${output}.part ${output})
endfunction()

if(SIGNATURES)
    attach(${EXE} ${SIGNATURES}/qingluo.exe.sig ${OUTPUT}/qingluo.exe)
    set(EXE ${OUTPUT}/qingluo.exe)
endif()

execute_process(COMMAND ${PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/zip.py ${base}.zip ${EPOCH}
        qingluo-${VERSION}-win32 ${EXE} ${DOCS}/LICENSE.txt ${DOCS}/THIRD-PARTY-NOTICES.txt
        ${DOCS}/README.txt
    COMMAND_ERROR_IS_FATAL ANY)

set(PRODUCT "青萝卦师")
set(PUBLISHER "松石客")
set(ICON ${CMAKE_CURRENT_LIST_DIR}/../qingluo.ico)
configure_file(${CMAKE_CURRENT_LIST_DIR}/../qingluo.nsi.in ${base}.nsi @ONLY)
execute_process(COMMAND ${MAKENSIS} -V2 -INPUTCHARSET UTF8 -DEXE=${EXE}
        -DLICENSE=${DOCS}/LICENSE.txt -DNOTICES=${DOCS}/THIRD-PARTY-NOTICES.txt
        -DREADME=${DOCS}/README.txt -DOUTFILE=${base}-setup.exe ${base}.nsi
    COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE ${base}.nsi)

set(signature ${SIGNATURES}/qingluo-${VERSION}-win32-setup.exe.sig)
if(SIGNATURES AND EXISTS ${signature})
    attach(${base}-setup.exe ${signature} ${base}-setup.exe)
endif()
