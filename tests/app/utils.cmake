kx_add_qtest(tst_utils SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_utils.cpp LIBS kx_app)
