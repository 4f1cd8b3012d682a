# The HTTPS downloader against a server that the test runs itself. The class
# needs nothing of the rest of the library, so the test builds it on its own.
kx_add_qtest(tst_httpsfiledownloader
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_httpsfiledownloader.cpp
            ${CMAKE_CURRENT_LIST_DIR}/testhttpsserver.cpp
            ${CMAKE_CURRENT_LIST_DIR}/testhttpsserver.h
            ${PROJECT_SOURCE_DIR}/sources/httpsfiledownloader.cpp
            ${PROJECT_SOURCE_DIR}/sources/httpsfiledownloader.h
    LIBS Qt5::Network
    TIMEOUT 120)
target_include_directories(tst_httpsfiledownloader PRIVATE ${CMAKE_CURRENT_LIST_DIR}
                                                           ${PROJECT_SOURCE_DIR}/sources)
