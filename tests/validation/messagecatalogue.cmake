kx_add_qtest(tst_messagecatalogue SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_messagecatalogue.cpp LIBS kx_validation)
kx_add_qtest(tst_messagetranslator SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_messagetranslator.cpp LIBS kx_validation)
