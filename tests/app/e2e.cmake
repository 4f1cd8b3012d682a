# End-to-end tests: the real interface through the program's start-up, driven like a user.
#
# kx_add_e2e_test(<name> [RAR_WRITER] [ENV <VAR=value>...] [TIMEOUT <s>])
# RAR_WRITER adds the RAR writer of the archive tests, which makes the schema archive
# a user would choose.
function(kx_add_e2e_test name)
    cmake_parse_arguments(ARG "RAR_WRITER" "TIMEOUT" "ENV" ${ARGN})
    set(_sources ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/${name}.cpp
                 ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/e2eharness.cpp
                 ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/e2eharness.h)
    if(ARG_RAR_WRITER)
        list(APPEND _sources ${PROJECT_SOURCE_DIR}/tests/sources/rartestarchive.cpp
                             ${PROJECT_SOURCE_DIR}/tests/sources/rartestarchive.h)
    endif()
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 300)
    endif()
    kx_add_qtest(${name}
        SOURCES ${_sources}
        LIBS kx_app kx_resources Qt5::Quick Qt5::Widgets Qt5::Network LibArchive::LibArchive
        ENV ${ARG_ENV}
        TIMEOUT ${ARG_TIMEOUT})
    if(ARG_RAR_WRITER)
        target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/sources)
    endif()
    # Every test starts from the shipped schema set beside the program.
    add_dependencies(${name} kx_data_schemas)
endfunction()

kx_add_e2e_test(tst_e2e_check RAR_WRITER)
kx_add_e2e_test(tst_e2e_cancel)

# Real GL under the X server that test.sh starts (by hand: xvfb-run -a ctest -R tst_e2e_screenshot).
kx_add_e2e_test(tst_e2e_screenshot ENV QT_QPA_PLATFORM=xcb QT_QUICK_BACKEND=)

# Published S1000D modules and schemas from the shared real data (skipped when absent).
kx_add_e2e_test(tst_e2e_realdata)

# A second check after browsing the results of the first, against a schema set from a RAR archive.
kx_add_e2e_test(tst_e2e_recheck RAR_WRITER)

# Files and folders dragged from a file manager onto the start screen.
kx_add_e2e_test(tst_e2e_drop)

# The close button while a modal progress box is open: the real start-up in a child
# process, clicked where a user clicks. The download case needs the shipped schema names.
kx_add_e2e_test(tst_e2e_close)

# File names that look like markup, shown as written by the real interface.
kx_add_e2e_test(tst_e2e_names TIMEOUT 120)

# The document view after a jump to an error line, through the real window.
kx_add_e2e_test(tst_e2e_textviews)
