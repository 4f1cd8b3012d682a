kx_add_qtest(tst_reportworkbookwriter SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_reportworkbookwriter.cpp
             ${CMAKE_CURRENT_LIST_DIR}/workbookreadback.h LIBS kx_validation TIMEOUT 120)
