# File names that look like markup, shown as written by the real interface.
kx_add_qtest(tst_e2e_names
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_e2e_names.cpp
            ${CMAKE_CURRENT_LIST_DIR}/e2eharness.cpp ${CMAKE_CURRENT_LIST_DIR}/e2eharness.h
    LIBS kx_app kx_resources Qt5::Quick Qt5::Widgets LibArchive::LibArchive
    TIMEOUT 120)
