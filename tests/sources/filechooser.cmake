# File list model: folder scans, cd, reset, dialogs and drops.
kx_add_qtest(tst_filechoosermodel
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_filechoosermodel.cpp
            ${CMAKE_CURRENT_LIST_DIR}/fakefiledialogs.h
            ${CMAKE_CURRENT_LIST_DIR}/modelsignalrecorder.h
    LIBS kx_sources)
