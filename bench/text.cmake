# Responsiveness of the two text views: a large document in the numbered view, a
# long schema coloured row by row in the schema view, and one gutter paint.
add_executable(bench_textviews ${CMAKE_CURRENT_LIST_DIR}/bench_textviews.cpp)
target_link_libraries(bench_textviews PRIVATE kx_app kx_resources)
