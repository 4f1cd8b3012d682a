kx_add_qtest(tst_validator SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_validator.cpp LIBS kx_validation)
