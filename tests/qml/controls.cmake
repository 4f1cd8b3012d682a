# The reusable popups, notices and buttons, and the main window's own behaviour,
# inside the real root document started through the program's start-up.
kx_add_qtest(tst_controls SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_controls.cpp
    LIBS kx_app kx_resources Qt5::Quick Qt5::Widgets
    TIMEOUT 180)
add_dependencies(tst_controls kx_data_schemas kx_imports_dir)

kx_add_qtest(tst_mainwindow SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_mainwindow.cpp
    LIBS kx_app kx_resources Qt5::Quick Qt5::Widgets
    TIMEOUT 240)
add_dependencies(tst_mainwindow kx_data_schemas kx_imports_dir)
