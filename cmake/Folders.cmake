function(bm_warnings target)
    get_target_property(kind ${target} TYPE)
    if(NOT kind STREQUAL "INTERFACE_LIBRARY")
        target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
    endif()
endfunction()

# One folder, one static library of the sources it lists; public include root at the top of
# the tree, so every include names its folder ("core/SafeFile.h").
function(bm_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_LINKS})
    bm_warnings(${name})
endfunction()

# A test program made of tests/<folder>/<name>_test.cpp, linked with the test support and
# only the layers named in LINKS. Its target is test_<folder>_<name> and its CTest name
# <folder>.<name>, with the folder's slashes as underscores and dots.
function(bm_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
    file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
    string(REPLACE "/" "_" target_folder ${folder})
    string(REPLACE "/" "." test_folder ${folder})
    set(target test_${target_folder}_${name})
    add_executable(${target} ${name}_test.cpp ${ARG_SOURCES})
    target_link_libraries(${target} PRIVATE bm_test_main ${ARG_LINKS})
    bm_warnings(${target})
    add_test(NAME ${test_folder}.${name} COMMAND ${target})
    set_tests_properties(${test_folder}.${name} PROPERTIES
        TIMEOUT 600
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;BRINDLEMARK_SOURCE_DIR=${CMAKE_SOURCE_DIR};BRINDLEMARK_BUILD_DIR=${CMAKE_BINARY_DIR}")
    set(BM_LAST_TEST ${target} PARENT_SCOPE)
endfunction()
