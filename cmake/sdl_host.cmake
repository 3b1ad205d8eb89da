# The SDL window watches its X connection itself, so that a display that goes
# away ends the program instead of leaving it on a dead connection.
if(TARGET vorlandine_sdl AND UNIX AND NOT APPLE)
  find_package(X11 REQUIRED)
  target_link_libraries(vorlandine_sdl PRIVATE X11::X11)
  target_compile_definitions(vorlandine_sdl PRIVATE VORLANDINE_X11)
endif()
