# cq_windows_resources(<target> <description>): the program's icon, version
# information and manifest, compiled by windres into the executable. Windows only.
function(cq_windows_resources target description)
    set(CQ_RC_TARGET ${target})
    set(CQ_RC_DESCRIPTION "${description}")
    set(CQ_RC_COMPANY Quellnet)
    set(CQ_RC_ICON ${CMAKE_SOURCE_DIR}/src/resources/CQ40311.ico)
    # "1.001" is version 1.1.0.0 to Windows: four numbers, leading zeros dropped.
    math(EXPR major "${PROJECT_VERSION_MAJOR}")
    math(EXPR minor "${PROJECT_VERSION_MINOR}")
    set(CQ_RC_VERSION_COMMAS "${major},${minor},0,0")
    set(CQ_RC_VERSION_DOTS "${major}.${minor}.0.0")
    set(folder ${CMAKE_CURRENT_BINARY_DIR}/${target}-resources)
    set(CQ_RC_MANIFEST ${folder}/${target}.manifest)
    configure_file(${CMAKE_SOURCE_DIR}/src/resources/windows/program.manifest.in ${CQ_RC_MANIFEST} @ONLY)
    configure_file(${CMAKE_SOURCE_DIR}/src/resources/windows/program.rc.in ${folder}/${target}.rc @ONLY)
    target_sources(${target} PRIVATE ${folder}/${target}.rc)
    # The manifest and the icon are read by windres, which CMake does not scan for them.
    set_source_files_properties(${folder}/${target}.rc PROPERTIES OBJECT_DEPENDS "${CQ_RC_ICON};${CQ_RC_MANIFEST}")
endfunction()
