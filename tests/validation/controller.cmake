kx_add_qtest(tst_xmlcomponent SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_xmlcomponent.cpp LIBS kx_validation Qt5::Gui TIMEOUT 180)
