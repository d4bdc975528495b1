# The install tree: the desktop program, the command-line generator, the help page with its
# picture, the desktop entry and the icon in the hicolor theme. The program finds the help page
# at ../share/tessaran/help/index.html from its own folder.
include(GNUInstallDirs)

if(TARGET TessaranApp)
  install(TARGETS TessaranApp RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PROJECT_BINARY_DIR}/help/index.html ${PROJECT_SOURCE_DIR}/docs/screenshots/tessaranapp.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/tessaran/help)
  install(FILES ${PROJECT_SOURCE_DIR}/data/tessaran.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  foreach(size 48 128 256)
    install(FILES ${PROJECT_SOURCE_DIR}/data/icons/tessaran-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME tessaran.png)
  endforeach()
  install(FILES ${PROJECT_SOURCE_DIR}/data/icons/tessaran.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()
if(TARGET tessaran-cli)
  install(TARGETS tessaran-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
