# The program's identity, kept here once: the version is the project's, the id names the menu
# entry and the desktop metadata. Code reaches both through a header generated into the build
# tree; link bm_version to include "brindlemark/Version.h".
set(BRINDLEMARK_APP_ID org.example.brindlemark)
set(BRINDLEMARK_RELEASE_DATE 2026-12-18)

configure_file(${CMAKE_CURRENT_LIST_DIR}/Version.h.in
               ${CMAKE_BINARY_DIR}/generated/brindlemark/Version.h @ONLY)
add_library(bm_version INTERFACE)
target_include_directories(bm_version INTERFACE ${CMAKE_BINARY_DIR}/generated)
