# Validation throughput through the controller and its worker thread against a bare
# single-thread loop over the validator, plus GUI stall and memory growth.
get_filename_component(KX_BENCH_REALDATA_DIR ${PROJECT_SOURCE_DIR}/../shared/realdata ABSOLUTE)
add_executable(bench_validation ${CMAKE_CURRENT_LIST_DIR}/bench_validation.cpp)
target_link_libraries(bench_validation PRIVATE kx_validation Qt5::Gui)
target_compile_definitions(bench_validation PRIVATE KX_REALDATA_DIR="${KX_BENCH_REALDATA_DIR}")
