# The Windows programs find their DLLs beside them, never along PATH: the Qt
# libraries, the plugins Qt loads (platform, style, TLS) and MinGW's run-time.
# They are copied into the build tree's bin/, so tests run the same layout as
# the installed folder, and installed from there.
set(cq_qt_dlls Core Gui Widgets Xml Network)
set(cq_qt_plugins platforms/qwindows styles/qwindowsvistastyle tls/qschannelbackend)
set(cq_mingw_dlls)
foreach(name libstdc++-6 libgcc_s_seh-1 libwinpthread-1)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${name}.dll
                    OUTPUT_VARIABLE file OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT EXISTS ${file})
        message(FATAL_ERROR "${name}.dll not found: is g++-mingw-w64-x86-64-posix installed?")
    endif()
    get_filename_component(file ${file} REALPATH)
    list(APPEND cq_mingw_dlls ${file})
endforeach()

set(cq_runtime_commands)
foreach(name IN LISTS cq_qt_dlls)
    set(file ${QT6_INSTALL_PREFIX}/bin/Qt6${name}.dll)
    list(APPEND cq_runtime_commands COMMAND ${CMAKE_COMMAND} -E copy_if_different ${file} ${CMAKE_BINARY_DIR}/bin/)
    install(FILES ${file} DESTINATION .)
endforeach()
foreach(file IN LISTS cq_mingw_dlls)
    list(APPEND cq_runtime_commands COMMAND ${CMAKE_COMMAND} -E copy_if_different ${file} ${CMAKE_BINARY_DIR}/bin/)
    install(FILES ${file} DESTINATION .)
endforeach()
foreach(plugin IN LISTS cq_qt_plugins)
    get_filename_component(kind ${plugin} DIRECTORY)
    set(file ${QT6_INSTALL_PREFIX}/plugins/${plugin}.dll)
    list(APPEND cq_runtime_commands
         COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/bin/${kind}
         COMMAND ${CMAKE_COMMAND} -E copy_if_different ${file} ${CMAKE_BINARY_DIR}/bin/${kind}/)
    install(FILES ${file} DESTINATION ${kind})
endforeach()
if(CQ_BUILD_TESTS)
    # Only the tests use Qt Test; it is not installed.
    list(APPEND cq_runtime_commands COMMAND ${CMAKE_COMMAND} -E copy_if_different
         ${QT6_INSTALL_PREFIX}/bin/Qt6Test.dll ${CMAKE_BINARY_DIR}/bin/)
endif()
add_custom_target(cq_windows_runtime ALL ${cq_runtime_commands}
    COMMENT "Placing the Qt and MinGW run-time DLLs beside the programs")
