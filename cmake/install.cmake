# What `cmake --install` puts under the prefix: the executable, its assets, a
# desktop entry and the icon, in the places the desktop looks for them. The
# installed executable finds its assets at ../share/stuntbike/assets beside
# itself, so the prefix can be anywhere (and moved).
include(GNUInstallDirs)

install(TARGETS stuntbike RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY "${CMAKE_SOURCE_DIR}/assets/"
  DESTINATION ${CMAKE_INSTALL_DATADIR}/stuntbike/assets)
install(FILES "${CMAKE_SOURCE_DIR}/dist/stuntbike.desktop"
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES "${CMAKE_SOURCE_DIR}/dist/stuntbike.svg"
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES "${CMAKE_SOURCE_DIR}/dist/stuntbike-128.png"
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/128x128/apps RENAME stuntbike.png)
