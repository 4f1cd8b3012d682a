kx_add_qtest(tst_maindocumentview SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_maindocumentview.cpp LIBS kx_validation)
