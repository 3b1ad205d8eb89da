# What cmake --install puts in place. On Linux, under GNUInstallDirs: the
# programs, their manual pages (compressed at build time, as Debian has
# them), the window program's desktop entry, AppStream metadata and icon,
# and the papers (README, licence, the Debian copyright file and changelog).
# On Windows: the exes beside the README, the licence and the glyphs' notice,
# as the zip holds them.
#
# What follows belongs to the install component "vorlandine" (the package of
# that name); the results board's own files form the component "server"
# (the package vorlandine-server), its program included (cmake/server.cmake).
include(GNUInstallDirs)
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME vorlandine)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(VORLANDINE_PROGRAMS)
foreach(program vorlandine vorlandine-cli)
  if(TARGET ${program})
    list(APPEND VORLANDINE_PROGRAMS ${program})
  endif()
endforeach()

if(WIN32)
  install(TARGETS ${VORLANDINE_PROGRAMS} RUNTIME DESTINATION .)
  install(FILES README.md LICENSE NOTICE DESTINATION .)
  return()
endif()

# gzip -9n: the best compression, and no name or time stamp in the file, so
# that the same source always gives the same bytes.
function(vorlandine_gzip source compressed)
  add_custom_command(OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${compressed}.tmp
    COMMAND gzip -9nf ${compressed}.tmp
    COMMAND ${CMAKE_COMMAND} -E rename ${compressed}.tmp.gz ${compressed}
    DEPENDS ${source}
    VERBATIM)
endfunction()

set(papers ${CMAKE_BINARY_DIR}/papers)
set(compressed_papers ${papers}/changelog.gz)
vorlandine_gzip(${PROJECT_SOURCE_DIR}/packaging/changelog ${papers}/changelog.gz)
foreach(program ${VORLANDINE_PROGRAMS})
  vorlandine_gzip(${CMAKE_BINARY_DIR}/man/${program}.1 ${papers}/${program}.1.gz)
  list(APPEND compressed_papers ${papers}/${program}.1.gz)
  install(FILES ${papers}/${program}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

# The results board: its manual page (section 8, a system daemon), its
# systemd unit with the file of its options, and the Debian papers of a
# package of its own (the changelog is the source's, which both packages share).
if(TARGET vorlandine-server)
  vorlandine_gzip(${CMAKE_BINARY_DIR}/man/vorlandine-server.8 ${papers}/vorlandine-server.8.gz)
  list(APPEND compressed_papers ${papers}/vorlandine-server.8.gz)
  install(FILES ${papers}/vorlandine-server.8.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man8 COMPONENT server)
  install(FILES packaging/copyright ${papers}/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/vorlandine-server COMPONENT server)
  install(CODE "set(unit_template \"${PROJECT_SOURCE_DIR}/packaging/server/vorlandine-server.service.in\")
                set(unit_file \"${papers}/vorlandine-server.service\")
                set(program_folder \"${CMAKE_INSTALL_BINDIR}\")"
          COMPONENT server)
  install(SCRIPT packaging/server/install_service.cmake COMPONENT server)
endif()
add_custom_target(compressed_papers ALL DEPENDS ${compressed_papers})

install(TARGETS ${VORLANDINE_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES README.md LICENSE packaging/copyright ${papers}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

if(TARGET vorlandine)
  install(FILES packaging/vorlandine.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES packaging/org.example.vorlandine.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  foreach(size ${VORLANDINE_ICON_SIZES})
    install(FILES ${VORLANDINE_ICON_DIR}/${size}x${size}/apps/vorlandine.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
endif()
