# End-to-end tests: the real interface through the program's start-up, driven like a user.
set(KX_E2E_HARNESS ${CMAKE_CURRENT_LIST_DIR}/e2eharness.cpp ${CMAKE_CURRENT_LIST_DIR}/e2eharness.h)
set(KX_E2E_LIBS kx_app kx_resources Qt5::Quick Qt5::Widgets LibArchive::LibArchive)

# The RAR writer of the archive tests makes the schema archive a user would choose.
kx_add_qtest(tst_e2e_check
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_e2e_check.cpp ${KX_E2E_HARNESS}
            ${PROJECT_SOURCE_DIR}/tests/sources/rartestarchive.cpp
            ${PROJECT_SOURCE_DIR}/tests/sources/rartestarchive.h
    LIBS ${KX_E2E_LIBS}
    TIMEOUT 300)
target_include_directories(tst_e2e_check PRIVATE ${PROJECT_SOURCE_DIR}/tests/sources)

kx_add_qtest(tst_e2e_cancel
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_e2e_cancel.cpp ${KX_E2E_HARNESS}
    LIBS ${KX_E2E_LIBS}
    TIMEOUT 300)

# Real GL under the X server that test.sh starts (by hand: xvfb-run -a ctest -R tst_e2e_screenshot).
kx_add_qtest(tst_e2e_screenshot
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_e2e_screenshot.cpp ${KX_E2E_HARNESS}
    LIBS ${KX_E2E_LIBS}
    ENV QT_QPA_PLATFORM=xcb QT_QUICK_BACKEND=
    TIMEOUT 300)

# Published S1000D modules and schemas from the shared real data (skipped when absent).
kx_add_qtest(tst_e2e_realdata
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_e2e_realdata.cpp ${KX_E2E_HARNESS}
    LIBS ${KX_E2E_LIBS}
    TIMEOUT 300)

kx_add_qtest(tst_e2e_textviews
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_e2e_textviews.cpp ${KX_E2E_HARNESS}
    LIBS ${KX_E2E_LIBS}
    TIMEOUT 300)
