# What `cmake --install` and the Debian package put on a machine: the game in
# bin/, its authored data in share/mintfall/ (found relative to the binary),
# and what a Linux desktop needs to list and launch it.
include(GNUInstallDirs)

set(MINTFALL_APP_ID org.mintfall.Mintfall)
set(MINTFALL_ICON_SIZES 16 22 24 32 48 64 128 256 512)

set(icon_root "${CMAKE_BINARY_DIR}/icons/hicolor")
set(icon_files)
foreach(size ${MINTFALL_ICON_SIZES})
  list(APPEND icon_files "${icon_root}/${size}x${size}/apps/${MINTFALL_APP_ID}.png")
endforeach()
add_custom_command(OUTPUT ${icon_files}
  COMMAND mintfall-icons "${icon_root}" ${MINTFALL_APP_ID} ${MINTFALL_ICON_SIZES}
  DEPENDS mintfall-icons
  COMMENT "Painting the application icons" VERBATIM)

set(man_page "${CMAKE_BINARY_DIR}/man/mintfall.6")
add_custom_command(OUTPUT "${man_page}.gz"
  COMMAND ${CMAKE_COMMAND} -E copy "${CMAKE_SOURCE_DIR}/dist/mintfall.6" "${man_page}"
  COMMAND gzip -9nf "${man_page}"
  DEPENDS "${CMAKE_SOURCE_DIR}/dist/mintfall.6" VERBATIM)
# Debian wants the changelog compressed and the copyright beside it in the doc folder.
configure_file("${CMAKE_SOURCE_DIR}/dist/changelog.in" "${CMAKE_BINARY_DIR}/doc/changelog" @ONLY)
add_custom_command(OUTPUT "${CMAKE_BINARY_DIR}/doc/changelog.gz"
  COMMAND gzip -9nkf "${CMAKE_BINARY_DIR}/doc/changelog"
  DEPENDS "${CMAKE_BINARY_DIR}/doc/changelog" VERBATIM)
add_custom_target(mintfall_desktop_files ALL DEPENDS ${icon_files} "${man_page}.gz" "${CMAKE_BINARY_DIR}/doc/changelog.gz")

configure_file("${CMAKE_SOURCE_DIR}/dist/${MINTFALL_APP_ID}.metainfo.xml.in"
  "${CMAKE_BINARY_DIR}/${MINTFALL_APP_ID}.metainfo.xml" @ONLY)

install(TARGETS mintfall RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY "${CMAKE_SOURCE_DIR}/assets/" DESTINATION ${CMAKE_INSTALL_DATADIR}/mintfall
  PATTERN "*.md" EXCLUDE)
install(FILES "${CMAKE_SOURCE_DIR}/dist/${MINTFALL_APP_ID}.desktop" DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES "${CMAKE_BINARY_DIR}/${MINTFALL_APP_ID}.metainfo.xml" DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY "${icon_root}" DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES "${man_page}.gz" DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES "${CMAKE_SOURCE_DIR}/dist/copyright" "${CMAKE_BINARY_DIR}/doc/changelog.gz" DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/mintfall)
if(MINTFALL_SOURCE_ASSETS)
  install(CODE "message(STATUS \"This build also looks for assets in its checkout; a release is configured with -DMINTFALL_SOURCE_ASSETS=OFF (preset package).\")")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mintfall)
set(CPACK_PACKAGE_VENDOR "The Mintfall developers")
set(CPACK_PACKAGE_CONTACT "The Mintfall developers <mintfall@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "physics puzzle game of coin piles and a tray")
set(CPACK_PACKAGE_DESCRIPTION "Tap a pile of coins and its coins jump into the tray; eight of the\ncurrent colour make a match, a full tray loses the level.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Text is drawn with the system's DejaVu Sans, which no library dependency brings.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
# A binary with packed relocations loads only on glibc 2.36 and later, which
# the library versions dpkg-shlibdeps reads do not say.
if(MINTFALL_PACKS_RELOCATIONS)
  string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", libc6 (>= 2.36)")
endif()
include(CPack)
