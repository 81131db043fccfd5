# What `cmake --install` puts in place besides pagimar-cli: the window, its manual, the desktop
# entry, the design file type, the AppStream metadata, the icons, the manual pages and the
# shell completion. The Debian package (cmake/packaging.cmake) is made from these same rules.
include(GNUInstallDirs)
find_program(PAGIMAR_GZIP gzip REQUIRED)

# Installs SOURCE compressed as gzip -9n (no name, no time stamp, so the package is the same
# from build to build) into DESTINATION, as SOURCE's name plus .gz and as each further NAME.
#   pagimar_install_gzipped(<source> <destination> [NAME...])
function(pagimar_install_gzipped source destination)
  get_filename_component(name ${source} NAME)
  set(plain ${PROJECT_BINARY_DIR}/gzipped/${name})
  add_custom_command(OUTPUT ${plain}.gz
                     COMMAND ${CMAKE_COMMAND} -E copy ${source} ${plain}
                     COMMAND ${PAGIMAR_GZIP} -9nf ${plain}
                     DEPENDS ${source} VERBATIM)
  string(MAKE_C_IDENTIFIER "gzip_${name}" target)
  add_custom_target(${target} ALL DEPENDS ${plain}.gz)
  install(FILES ${plain}.gz DESTINATION ${destination})
  foreach(other ${ARGN})
    install(FILES ${plain}.gz DESTINATION ${destination} RENAME ${other})
  endforeach()
endfunction()

install(TARGETS pagimar RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The window looks for the manual in the folder it starts in, then in ../share/pagimar beside
# its own folder: here.
install(FILES ${PROJECT_SOURCE_DIR}/share/manual.htm DESTINATION ${CMAKE_INSTALL_DATADIR}/pagimar)

# One drawing, rendered to the theme's usual sizes by packaging/render-icons.sh.
set(icons ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES ${PROJECT_SOURCE_DIR}/share/icons/pagimar.svg DESTINATION ${icons}/scalable/apps)
install(FILES ${PROJECT_SOURCE_DIR}/share/icons/pagimar.png DESTINATION ${icons}/256x256/apps)
foreach(size 16 32 48 64 128)
  install(FILES ${PROJECT_SOURCE_DIR}/share/icons/pagimar-${size}.png
          DESTINATION ${icons}/${size}x${size}/apps RENAME pagimar.png)
endforeach()

install(FILES ${PROJECT_SOURCE_DIR}/packaging/pagimar-mime.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME pagimar.xml)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/org.example.pagimar.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/bash-completion/pagimar-cli
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
pagimar_install_gzipped(${PROJECT_SOURCE_DIR}/packaging/man/pagimar.1 ${CMAKE_INSTALL_MANDIR}/man1)
pagimar_install_gzipped(${PROJECT_SOURCE_DIR}/packaging/man/pagimar-cli.1
                        ${CMAKE_INSTALL_MANDIR}/man1)

# The desktop entry is written at install time, so that a prefix given to
# "cmake --install --prefix" lands in it: a program on the usual PATH is started by name,
# one anywhere else (~/.local/bin) by its full path, quoted when it holds a space or the like.
install(CODE "
  set(exec \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/pagimar\")
  if(exec STREQUAL \"/usr/bin/pagimar\" OR exec STREQUAL \"/usr/local/bin/pagimar\")
    set(exec pagimar)
  elseif(NOT exec MATCHES \"^[A-Za-z0-9/._+-]+\$\")
    set(exec \"\\\"\${exec}\\\"\")
  endif()
  set(PAGIMAR_EXEC \"\${exec}\")
  configure_file(\"${PROJECT_SOURCE_DIR}/share/pagimar.desktop.in\"
                 \"${PROJECT_BINARY_DIR}/pagimar.desktop\" @ONLY)
")
install(FILES ${PROJECT_BINARY_DIR}/pagimar.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# A direct install (no DESTDIR, as for ~/.local) refreshes the file type and desktop entry
# caches, so that design files open with the window at once; a package leaves that to the
# system's triggers.
install(CODE "
  if(\"\$ENV{DESTDIR}\" STREQUAL \"\")
    find_program(update_mime update-mime-database)
    find_program(update_desktop update-desktop-database)
    set(data \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}\")
    foreach(step \"update_mime;mime\" \"update_desktop;applications\")
      list(GET step 0 tool)
      list(GET step 1 dir)
      if(\${tool})
        execute_process(COMMAND \"\${\${tool}}\" \"\${data}/\${dir}\" RESULT_VARIABLE failed)
        if(failed)
          message(WARNING \"\${\${tool}} \${data}/\${dir} failed: \${failed}\")
        endif()
      endif()
    endforeach()
  endif()
")
