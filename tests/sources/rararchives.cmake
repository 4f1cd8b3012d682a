# Schema sets from RAR archives: unpacking, integrity check, hostile archives.
kx_add_qtest(tst_rararchives
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_rararchives.cpp
            ${CMAKE_CURRENT_LIST_DIR}/rartestarchive.cpp
            ${CMAKE_CURRENT_LIST_DIR}/rartestarchive.h
            ${CMAKE_CURRENT_LIST_DIR}/fakefiledialogs.h
            ${CMAKE_CURRENT_LIST_DIR}/modelsignalrecorder.h
    LIBS kx_sources)
