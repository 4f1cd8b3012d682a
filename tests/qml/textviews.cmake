kx_add_qtest(tst_textviews SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_textviews.cpp LIBS kx_app kx_resources)
