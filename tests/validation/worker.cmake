kx_add_qtest(tst_xmlvalidationworker SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_xmlvalidationworker.cpp ${CMAKE_CURRENT_LIST_DIR}/workerharness.h LIBS kx_validation TIMEOUT 120)
