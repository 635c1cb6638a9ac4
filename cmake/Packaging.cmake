# Installing on a Linux desktop, and the .deb package (cpack -G DEB).
include(GNUInstallDirs)
# Installing and packaging take the tree as built: the tests package while
# other tests run, so neither may start a rebuild.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(TW_APP_ID org.tumblewick.Tumblewick)

# Icons drawn by the game's own art, at the sizes desktops ask for.
set(TW_ICON_SIZES 64 128 256 512)
set(TW_ICON_DIR ${CMAKE_BINARY_DIR}/icons)
set(TW_ICON_FILES)
set(TW_ICON_LINES "")
foreach(size ${TW_ICON_SIZES})
  list(APPEND TW_ICON_FILES ${TW_ICON_DIR}/${size}.png)
  string(APPEND TW_ICON_LINES "{\"cmd\":\"icon\",\"size\":${size},\"path\":\"${TW_ICON_DIR}/${size}.png\"}\n")
endforeach()
file(WRITE ${CMAKE_BINARY_DIR}/icons.driver "${TW_ICON_LINES}{\"cmd\":\"quit\"}\n")
add_custom_command(OUTPUT ${TW_ICON_FILES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TW_ICON_DIR}
  COMMAND ${CMAKE_COMMAND} -DGAME=$<TARGET_FILE:tumblewick> -DDATA=${CMAKE_BINARY_DIR}/icons.data
          -DLINES=${CMAKE_BINARY_DIR}/icons.driver -DANSWERS=${CMAKE_BINARY_DIR}/icons.answers
          -P ${CMAKE_SOURCE_DIR}/cmake/RenderIcons.cmake
  DEPENDS tumblewick ${CMAKE_BINARY_DIR}/icons.driver ${CMAKE_SOURCE_DIR}/cmake/RenderIcons.cmake
  COMMENT "Drawing the desktop icons")
add_custom_target(tw_icons ALL DEPENDS ${TW_ICON_FILES})

configure_file(${CMAKE_SOURCE_DIR}/packaging/${TW_APP_ID}.metainfo.xml.in
  ${CMAKE_BINARY_DIR}/${TW_APP_ID}.metainfo.xml @ONLY)

install(TARGETS tumblewick RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET tumblewick-server)
  install(TARGETS tumblewick-server RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${TW_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/${TW_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size ${TW_ICON_SIZES})
  install(FILES ${TW_ICON_DIR}/${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${TW_APP_ID}.png)
endforeach()

set(CPACK_PACKAGE_NAME tumblewick)
set(CPACK_PACKAGE_VENDOR "Tumblewick")
set(CPACK_PACKAGE_CONTACT "Tumblewick developers <developers@tumblewick.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# Linked libraries are found by dpkg-shlibdeps; the transfer library is loaded
# on first use and the fonts are files, so those are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcurl4, fonts-dejavu-core")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
include(CPack)
