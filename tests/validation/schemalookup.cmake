kx_add_qtest(tst_schemalookup SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_schemalookup.cpp LIBS kx_validation)
