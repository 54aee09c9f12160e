# The program keeps its data beside its executable (MASTER, PROJECTS, LANGUAGE,
# the settings file), so it installs as one self-contained, writable folder:
# executables, the modules, LANGUAGE/, the desktop entry and the icon at its top.
# Installed programs carry no debug information: every install strips them
# (`cmake --install` with or without --strip, and the package, which cpack
# makes through the same install script).
install(CODE "set(CMAKE_INSTALL_DO_STRIP TRUE)")
set(cq_installed_programs CQ40311 cq40311-cli)
if(TARGET TCP_40311_Update)
    list(APPEND cq_installed_programs TCP_40311_Update)
endif()
install(TARGETS ${cq_installed_programs} RUNTIME DESTINATION .)
# The modules are loaded from beside the programs: the configurator's network
# module (UDP socket and HTTP) and the updater's window.
set(cq_installed_modules cq_net)
if(TARGET cq_updater_window_module)
    list(APPEND cq_installed_modules cq_updater_window_module)
endif()
install(TARGETS ${cq_installed_modules} LIBRARY DESTINATION .)
# The install test installs the whole folder, so every program in it must be built first.
if(TARGET install_tests)
    add_dependencies(install_tests ${cq_installed_programs} ${cq_installed_modules})
endif()
install(DIRECTORY ${CMAKE_SOURCE_DIR}/src/resources/LANGUAGE DESTINATION .)
# The desktop entry names the folder as @PROGRAM_FOLDER@: only the user knows
# where the folder ends up (an archive is unpacked anywhere). The script beside
# it fills in the folder and registers the entry for the user; see the README.
# Linux desktops only: on Windows the icon is inside the programs.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    install(FILES ${CMAKE_SOURCE_DIR}/src/resources/CQ40311.desktop ${CMAKE_SOURCE_DIR}/src/resources/CQ40311.svg
            DESTINATION .)
    install(PROGRAMS ${CMAKE_SOURCE_DIR}/src/resources/install-desktop-entry DESTINATION .)
endif()

set(CPACK_GENERATOR TGZ)
set(CPACK_PACKAGE_NAME CQ40311)
set(CPACK_PACKAGE_VENDOR Quellnet)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "EtherNet/IP / DeviceNet Slave - Converter configurator")
set(CPACK_PACKAGE_FILE_NAME CQ40311-${PROJECT_VERSION}-Linux)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
include(CPack)
