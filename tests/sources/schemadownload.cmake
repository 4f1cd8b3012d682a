# The schema model's download against a server that the test runs itself. The
# program runs from a folder of its own, beside a small shipped schema folder,
# so that the names it asks for are known to the test.
kx_add_qtest(tst_schemadownload
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_schemadownload.cpp
            ${CMAKE_CURRENT_LIST_DIR}/testhttpsserver.cpp
            ${CMAKE_CURRENT_LIST_DIR}/testhttpsserver.h
    LIBS kx_sources Qt5::Network
    TIMEOUT 120)
target_include_directories(tst_schemadownload PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_compile_definitions(tst_schemadownload PRIVATE KX_SCHEMA_HOST="${KX_SCHEMA_HOST}")
set(_kx_schemadownload_dir ${CMAKE_BINARY_DIR}/testbin/tst_schemadownload)
set_target_properties(tst_schemadownload PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${_kx_schemadownload_dir})
add_custom_command(TARGET tst_schemadownload POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${_kx_schemadownload_dir}/data_schemas
    COMMAND ${CMAKE_COMMAND} -E copy_directory
            ${CMAKE_CURRENT_LIST_DIR}/data/schemadownload/data_schemas
            ${_kx_schemadownload_dir}/data_schemas)
