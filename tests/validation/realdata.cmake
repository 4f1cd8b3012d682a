kx_add_qtest(tst_realdata SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_realdata.cpp LIBS kx_validation TIMEOUT 600)
