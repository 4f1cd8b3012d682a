# Responsiveness of the two text views: documents of several sizes and the largest
# published data module in the numbered view (load, first frame, jump, scrolling,
# gutter), and long schemas coloured row by row in the schema view.
get_filename_component(KX_BENCH_REALDATA_DIR ${PROJECT_SOURCE_DIR}/../shared/realdata ABSOLUTE)
add_executable(bench_textviews ${CMAKE_CURRENT_LIST_DIR}/bench_textviews.cpp)
target_link_libraries(bench_textviews PRIVATE kx_app kx_resources)
target_compile_definitions(bench_textviews PRIVATE KX_REALDATA_DIR="${KX_BENCH_REALDATA_DIR}")
