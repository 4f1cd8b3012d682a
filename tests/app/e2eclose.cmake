# The close button while a modal progress box is open: the real start-up in a child
# process, clicked where a user clicks. The download case needs the shipped schema names.
kx_add_qtest(tst_e2e_close
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_e2e_close.cpp
            ${CMAKE_CURRENT_LIST_DIR}/e2eharness.cpp ${CMAKE_CURRENT_LIST_DIR}/e2eharness.h
    LIBS kx_app kx_resources Qt5::Quick Qt5::Widgets Qt5::Network LibArchive::LibArchive
    TIMEOUT 300)
add_dependencies(tst_e2e_close kx_data_schemas)
