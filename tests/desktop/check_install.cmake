# cmake -DBUILD_DIR=... -DWORK_DIR=... -DVALIDATOR=... -DPROGRAM_NAME=... -DAPP_ID=... -P check_install.cmake
foreach(required BUILD_DIR WORK_DIR VALIDATOR PROGRAM_NAME APP_ID)
    if(NOT DEFINED ${required})
        message(FATAL_ERROR "${required} is not given")
    endif()
endforeach()

set(sizes 16 24 32 48 64 128 256)
set(root ${WORK_DIR}/root)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${root})

set(ENV{DESTDIR} ${root})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix /usr --component desktop
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cmake --install failed (${status}):\n${output}")
endif()

set(entry ${root}/usr/share/applications/${APP_ID}.desktop)
if(NOT EXISTS ${entry})
    message(FATAL_ERROR "no menu entry at usr/share/applications/${APP_ID}.desktop")
endif()

execute_process(COMMAND ${VALIDATOR} ${entry}
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0 OR NOT output STREQUAL "")
    message(FATAL_ERROR "desktop-file-validate rejects the menu entry (${status}):\n${output}")
endif()

# The validator must be able to fail, or its silence proves nothing.
file(READ ${entry} text)
string(REPLACE "Type=Application" "Type=Nonsense" broken "${text}")
file(WRITE ${WORK_DIR}/broken.desktop "${broken}")
execute_process(COMMAND ${VALIDATOR} ${WORK_DIR}/broken.desktop
                RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
if(status EQUAL 0)
    message(FATAL_ERROR "desktop-file-validate accepted an entry with a wrong type")
endif()

foreach(line "Type=Application" "Name=Brindlemark" "Exec=${PROGRAM_NAME}" "Icon=brindlemark"
             "Categories=Office;")
    string(REGEX MATCH "(^|\n)${line}\n" found "${text}")
    if(NOT found)
        message(FATAL_ERROR "the menu entry has no line \"${line}\":\n${text}")
    endif()
endforeach()

# Each icon is a PNG of its folder's size: signature, then the IHDR chunk's width and height.
foreach(size IN LISTS sizes)
    set(icon ${root}/usr/share/icons/hicolor/${size}x${size}/apps/brindlemark.png)
    if(NOT EXISTS ${icon})
        message(FATAL_ERROR "no icon at usr/share/icons/hicolor/${size}x${size}/apps")
    endif()
    file(READ ${icon} header LIMIT 24 HEX)
    math(EXPR expected "${size}" OUTPUT_FORMAT HEXADECIMAL)
    string(REGEX REPLACE "^0x" "" expected "${expected}")
    string(LENGTH "${expected}" digits)
    math(EXPR padding "8 - ${digits}")
    string(REPEAT "0" ${padding} zeros)
    set(dimension "${zeros}${expected}")
    string(TOLOWER "89504e470d0a1a0a0000000d49484452${dimension}${dimension}" wanted)
    if(NOT header STREQUAL wanted)
        message(FATAL_ERROR "usr/share/icons/hicolor/${size}x${size}/apps/brindlemark.png is not a "
                            "${size} x ${size} PNG (header ${header})")
    endif()
endforeach()

file(REMOVE_RECURSE ${WORK_DIR})
message(STATUS "menu entry and ${sizes} pixel icons installed and valid")
