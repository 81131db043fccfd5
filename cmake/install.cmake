# What `cmake --install` puts in place besides the two programs.
include(GNUInstallDirs)

install(TARGETS pagimar RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/share/manual.htm DESTINATION ${CMAKE_INSTALL_DATADIR}/pagimar)
install(FILES ${PROJECT_SOURCE_DIR}/share/icons/pagimar.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
# The program shows "manual.htm" from the folder it starts in, so the desktop entry starts it
# in the folder the manual is installed to. Written at install time, so that a prefix given
# to "cmake --install --prefix" lands in the entry too.
install(CODE "
  set(PAGIMAR_EXEC \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/pagimar\")
  set(PAGIMAR_MANUAL_DIR \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/pagimar\")
  configure_file(\"${PROJECT_SOURCE_DIR}/share/pagimar.desktop.in\"
                 \"${PROJECT_BINARY_DIR}/pagimar.desktop\" @ONLY)
")
install(FILES ${PROJECT_BINARY_DIR}/pagimar.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
