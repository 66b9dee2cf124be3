# The Debian package: what it installs besides the program and the desktop files (manual page,
# copyright, changelog) and how CPack describes it. scripts/package.sh builds it.
include(GNUInstallDirs)

set(BRINDLEMARK_MAINTAINER "Brindlemark developers <support@example.org>")
execute_process(COMMAND date -u -R -d "${BRINDLEMARK_RELEASE_DATE} 12:00:00"
                OUTPUT_VARIABLE BRINDLEMARK_RELEASE_STAMP OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)

# Debian wants manual pages and changelogs compressed, without a time stamp inside, so that
# two builds of one version give the same bytes.
find_program(BM_GZIP gzip REQUIRED)
set(docs_out ${CMAKE_BINARY_DIR}/docs)
configure_file(${CMAKE_SOURCE_DIR}/docs/brindlemark.1 ${docs_out}/brindlemark.1 @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/docs/changelog.in ${docs_out}/changelog @ONLY)
add_custom_command(
    OUTPUT ${docs_out}/brindlemark.1.gz ${docs_out}/changelog.gz
    COMMAND ${BM_GZIP} -9nkf ${docs_out}/brindlemark.1 ${docs_out}/changelog
    DEPENDS ${docs_out}/brindlemark.1 ${docs_out}/changelog
    COMMENT "Compressing the manual page and the changelog"
    VERBATIM)
add_custom_target(package_docs ALL DEPENDS ${docs_out}/brindlemark.1.gz ${docs_out}/changelog.gz)

install(FILES ${docs_out}/brindlemark.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
set(doc_folder ${CMAKE_INSTALL_DATADIR}/doc/brindlemark)
install(FILES ${CMAKE_SOURCE_DIR}/docs/copyright ${docs_out}/changelog.gz
        DESTINATION ${doc_folder})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME brindlemark)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Brindlemark developers")
set(CPACK_PACKAGE_CONTACT ${BRINDLEMARK_MAINTAINER})
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "keep a telephone list and turn it into a printable spreadsheet")
set(CPACK_PACKAGE_DESCRIPTION
    "Brindlemark keeps an organisation's telephone list in a grid of eight text\n"
    "columns (names, spouse and children, address, home, work and cell numbers,\n"
    "e-mail), lays it out as a formatted one-sheet Excel 97-2003 workbook, shows a\n"
    "zoomable preview of the sheet and saves it where you choose.\n"
    "\n"
    "The workbook is made by the program's own engine, so no office suite is\n"
    "needed. A font rule makes Century Gothic, the font the sheet names, resolve to\n"
    "URW Gothic for every program on the machine, so office suites draw the\n"
    "saved workbook as the preview does.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION office)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${BRINDLEMARK_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The faces the program and its font rule use, and fc-match/fontconfig for that rule.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2, fonts-urw-base35, fontconfig")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
# The font rule's link lives under /etc: install everything below one staging root.
set(CPACK_SET_DESTDIR ON)
include(CPack)
