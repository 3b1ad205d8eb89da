# The program's icon, drawn at build time by the project's icon tool
# (tools/icon): PNG files for the desktop's icon theme and an .ico for the
# Windows exe's resources. The tool runs on the build machine: a native
# build adds it as a folder of its own, a cross build (which has neither a
# libpng for its target nor a way to run its programs here) builds it apart
# with the build machine's compiler.
if(NOT VORLANDINE_PROGRAM)
  return()
endif()

set(VORLANDINE_ICON_SIZES 16 32 48 64 128 256)
set(VORLANDINE_ICON_DIR ${CMAKE_BINARY_DIR}/icon)

if(CMAKE_CROSSCOMPILING)
  include(ExternalProject)
  set(icon_tool ${CMAKE_BINARY_DIR}/icon_tool/vorlandine_icon)
  # Built on every build: the tool's own build decides what is out of date.
  ExternalProject_Add(icon_tool
    SOURCE_DIR ${PROJECT_SOURCE_DIR}/tools/icon
    BINARY_DIR ${CMAKE_BINARY_DIR}/icon_tool
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${icon_tool})
  set(icon_tool_dependency icon_tool ${icon_tool})
else()
  add_subdirectory(tools/icon)
  set(icon_tool $<TARGET_FILE:vorlandine_icon>)
  set(icon_tool_dependency vorlandine_icon)
endif()

set(VORLANDINE_ICON_FILES ${VORLANDINE_ICON_DIR}/vorlandine.ico)
foreach(size ${VORLANDINE_ICON_SIZES})
  list(APPEND VORLANDINE_ICON_FILES ${VORLANDINE_ICON_DIR}/${size}x${size}/apps/vorlandine.png)
endforeach()
add_custom_command(OUTPUT ${VORLANDINE_ICON_FILES}
  COMMAND ${icon_tool} ${VORLANDINE_ICON_DIR} ${VORLANDINE_ICON_SIZES}
  DEPENDS ${icon_tool_dependency}
  COMMENT "Drawing the icon"
  VERBATIM)
add_custom_target(icon ALL DEPENDS ${VORLANDINE_ICON_FILES})

# The Windows exe carries the icon and a version resource made from the
# project's version.
if(WIN32)
  set_source_files_properties(screen/win32/vorlandine.rc PROPERTIES
    INCLUDE_DIRECTORIES "${VORLANDINE_ICON_DIR};${CMAKE_BINARY_DIR}/version_info"
    OBJECT_DEPENDS "${VORLANDINE_ICON_DIR}/vorlandine.ico;${CMAKE_BINARY_DIR}/version_info/version_info.h;${CMAKE_BINARY_DIR}/version_info/vorlandine.manifest;${PROJECT_SOURCE_DIR}/screen/win32/version_resource.rc")
  add_dependencies(vorlandine icon)
endif()

if(VORLANDINE_TESTS AND NOT CMAKE_CROSSCOMPILING)
  add_executable(icon_tests tests/icon/icon_test.cpp)
  target_link_libraries(icon_tests PRIVATE vorlandine_icon_lib GTest::gtest GTest::gtest_main)
  gtest_discover_tests(icon_tests PROPERTIES LABELS unit DISCOVERY_TIMEOUT 60)
endif()
