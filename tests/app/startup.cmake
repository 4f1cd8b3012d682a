# Start-up through the program's own start-up function, on the offscreen platform.
kx_add_qtest(tst_startup SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_startup.cpp
    LIBS kx_app kx_resources Qt5::Quick Qt5::Widgets Qt5::Network
    TIMEOUT 180)
add_dependencies(tst_startup kx_data_schemas kx_imports_dir kx_manual)
