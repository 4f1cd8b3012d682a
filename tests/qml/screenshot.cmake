# The main window rendered with real OpenGL on the X server that test.sh starts
# (by hand: xvfb-run -a -s "-screen 0 1920x1080x24 -dpi 96" ctest -R tst_screenshot).
kx_add_qtest(tst_screenshot SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_screenshot.cpp
    LIBS kx_app kx_resources Qt5::Quick
    ENV QT_QPA_PLATFORM=xcb QT_QUICK_BACKEND=
    TIMEOUT 120)
target_compile_definitions(tst_screenshot PRIVATE KX_ARTIFACT_DIR="${CMAKE_BINARY_DIR}/test-artifacts")
add_dependencies(tst_screenshot kx_data_schemas kx_imports_dir kx_manual)
