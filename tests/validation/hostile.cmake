kx_add_qtest(tst_hostiledocuments SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_hostiledocuments.cpp ${CMAKE_CURRENT_LIST_DIR}/workerharness.h LIBS kx_validation Qt5::Network TIMEOUT 300)
