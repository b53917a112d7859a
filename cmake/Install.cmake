# What `cmake --install` puts in place, and the Debian package made of it (`make package`).
# The desktop id names the menu entry, the icon, the MIME package and the metainfo alike.

set(ZENDREL_DESKTOP ${CMAKE_SOURCE_DIR}/resources/desktop)
set(ZENDREL_SHARE ${CMAKE_INSTALL_DATADIR}/zendrel)

install(TARGETS zendrel zendrel-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The help page and the report pictures; the program copies them into its data folder.
install(FILES
    ${CMAKE_SOURCE_DIR}/resources/Help.html
    ${CMAKE_SOURCE_DIR}/resources/zendrel_back.jpg
    ${CMAKE_SOURCE_DIR}/resources/up.jpg
    DESTINATION ${ZENDREL_SHARE})

install(FILES ${ZENDREL_DESKTOP}/${ZENDREL_APP_ID}.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${ZENDREL_DESKTOP}/${ZENDREL_APP_ID}.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size ${ZENDREL_ICON_SIZES})
    install(FILES ${ZENDREL_DESKTOP}/icon-${size}.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
        RENAME ${ZENDREL_APP_ID}.png)
endforeach()
install(FILES ${ZENDREL_DESKTOP}/${ZENDREL_APP_ID}.mime.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
    RENAME ${ZENDREL_APP_ID}.xml)

configure_file(${ZENDREL_DESKTOP}/${ZENDREL_APP_ID}.metainfo.xml.in
    ${CMAKE_BINARY_DIR}/${ZENDREL_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/${ZENDREL_APP_ID}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Manual pages, compressed as Debian keeps them.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(ZENDREL_MAN_PAGES)
foreach(page zendrel.1 zendrel-cli.1)
    configure_file(${CMAKE_SOURCE_DIR}/resources/man/${page}.in ${CMAKE_BINARY_DIR}/man/${page} @ONLY)
    add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/man/${page}.gz
        COMMAND ${GZIP_PROGRAM} -9nkf ${CMAKE_BINARY_DIR}/man/${page}
        DEPENDS ${CMAKE_BINARY_DIR}/man/${page}
        COMMENT "Compressing the manual page ${page}")
    list(APPEND ZENDREL_MAN_PAGES ${CMAKE_BINARY_DIR}/man/${page}.gz)
endforeach()
add_custom_target(zendrel_man ALL DEPENDS ${ZENDREL_MAN_PAGES})
install(FILES ${ZENDREL_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

install(FILES
    ${CMAKE_SOURCE_DIR}/resources/completion/zendrel
    ${CMAKE_SOURCE_DIR}/resources/completion/zendrel-cli
    DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
install(FILES ${CMAKE_SOURCE_DIR}/resources/completion/_zendrel-cli
    DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)
install(FILES ${CMAKE_SOURCE_DIR}/resources/completion/zendrel-cli.fish
    DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d)

# ---- the Debian package -----------------------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zendrel)
set(CPACK_PACKAGE_VENDOR "${ZENDREL_AUTHOR}")
set(CPACK_PACKAGE_CONTACT "${ZENDREL_AUTHOR} <${ZENDREL_EMAIL}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop organizer for web links")
set(CPACK_PACKAGE_DESCRIPTION
    "Zendrel keeps one database of web links in a plain text file. Links are ripped in from\n\
bookmark files, web pages, a Favorites folder, the clipboard and dropped files; they are shown\n\
in one sortable list, by category, through custom views or a quick search; they are edited,\n\
deleted with undo and visited; and Zendrel writes HTML reports and bookmark files.\n\
zendrel-cli runs the same operations without a window.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${ZENDREL_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
include(CPack)
