# Installs the results board's systemd unit and the file of its options for
# the prefix being installed to, which is known only now: /usr when cpack
# makes the Debian package, /usr/local or --prefix for cmake --install. The
# unit names the program where this install puts it and reads its options
# from the configuration folder of that prefix (/etc for /usr, as
# GNUInstallDirs has it). cmake_install.cmake runs it, after setting
# unit_template, unit_file (where the unit is made before it is installed)
# and program_folder (the programs' folder under the prefix).
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  set(configuration_folder /etc)
else()
  set(configuration_folder ${CMAKE_INSTALL_PREFIX}/etc)
endif()
set(VORLANDINE_SERVER_PROGRAM ${CMAKE_INSTALL_PREFIX}/${program_folder}/vorlandine-server)
set(VORLANDINE_SERVER_DEFAULTS ${configuration_folder}/default/vorlandine-server)
configure_file(${unit_template} ${unit_file} @ONLY)

file(INSTALL DESTINATION ${CMAKE_INSTALL_PREFIX}/lib/systemd/system TYPE FILE FILES ${unit_file})
file(INSTALL DESTINATION ${configuration_folder}/default TYPE FILE
     FILES ${CMAKE_CURRENT_LIST_DIR}/default RENAME vorlandine-server)
