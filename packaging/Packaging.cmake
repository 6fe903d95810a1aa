# Desktop integration of the window and the Debian package: cmake --install BUILD, or
# cd BUILD && cpack -G DEB.

if(IDQUERY_BUILD_GUI AND NOT WIN32)
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/idquery.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${PROJECT_SOURCE_DIR}/ui/icon/MAINICON.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps
          RENAME idquery.png)
endif()

set(CPACK_PACKAGE_NAME idquery)
set(CPACK_PACKAGE_VENDOR "idquery developers")
set(CPACK_PACKAGE_CONTACT "idquery developers <idquery@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Reads a mainland-China resident identity number: check character, birth date, sex, place")
set(CPACK_PACKAGE_INSTALL_DIRECTORY idquery)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# Library dependencies come from dpkg-shlibdeps; the window also needs a font with Chinese glyphs.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(IDQUERY_BUILD_GUI)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-noto-cjk | fonts-wqy-microhei | fonts-wqy-zenhei")
endif()
if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/Windows.cmake)
endif()
include(CPack)
