# Qt's own texts (the message boxes' Yes and No) in the languages the program
# ships, from Debian's qt6-translations-l10n: the same .qm files serve both
# systems. Placed in translations/ beside the programs, in the build tree as in
# the installed folder and the Windows package.
set(cq_qt_translation_codes de it)
set(CQ_QT_TRANSLATIONS_DIR /usr/share/qt6/translations CACHE PATH "Folder of Qt's qtbase_<language>.qm files")
set(cq_qt_translation_files)
foreach(code IN LISTS cq_qt_translation_codes)
    set(file ${CQ_QT_TRANSLATIONS_DIR}/qtbase_${code}.qm)
    if(NOT EXISTS ${file})
        message(FATAL_ERROR "${file} not found: is qt6-translations-l10n installed (scripts/deps)?")
    endif()
    list(APPEND cq_qt_translation_files ${file})
endforeach()
add_custom_target(cq_qt_translations ALL
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/bin/translations
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${cq_qt_translation_files} ${CMAKE_BINARY_DIR}/bin/translations/
    COMMENT "Placing Qt's translations beside the programs")
install(FILES ${cq_qt_translation_files} DESTINATION translations)
