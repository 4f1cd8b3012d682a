kx_add_qtest(tst_reportfulldisk SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_reportfulldisk.cpp
             LIBS kx_validation Qt5::Gui TIMEOUT 120)
