kx_add_qtest(tst_linenumbers SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_linenumbers.cpp LIBS kx_app)
