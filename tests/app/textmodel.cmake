kx_add_qtest(tst_filetextmodel SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_filetextmodel.cpp LIBS kx_app)
