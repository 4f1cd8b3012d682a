kx_add_qtest(tst_xmlcomponentview SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_xmlcomponentview.cpp
             ${CMAKE_CURRENT_LIST_DIR}/workbookreadback.h LIBS kx_validation Qt5::Qml TIMEOUT 180)
