# kx_add_qtest(<name> SOURCES <files...> LIBS <targets...> [ENV <VAR=value>...] [TIMEOUT <s>] [LABELS <l...>])
#
# One QTest executable per class or closely related group. Every test runs with
# QT_QPA_PLATFORM=offscreen unless ENV overrides it; test.sh starts an X server
# (xvfb-run) around ctest, so a test that needs real GL rendering passes
# ENV QT_QPA_PLATFORM=xcb. Settings and standard paths are isolated per test
# through XDG_CONFIG_HOME and HOME pointing into the build tree. A test whose log
# shows a warning it did not expect fails.
function(kx_add_qtest name)
    cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS;ENV;LABELS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE Qt5::Test ${ARG_LIBS})
    target_compile_definitions(${name} PRIVATE
        KX_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data"
        KX_REALDATA_DIR="${KX_REALDATA_DIR}"
        KX_BINARY_DIR="${CMAKE_RUNTIME_OUTPUT_DIRECTORY}")
    add_test(NAME ${name} COMMAND ${name})
    set(_home ${CMAKE_BINARY_DIR}/testhome/${name})
    file(MAKE_DIRECTORY ${_home})
    set(_env "QT_QPA_PLATFORM=offscreen" "HOME=${_home}" "XDG_CONFIG_HOME=${_home}/.config"
             "XDG_RUNTIME_DIR=${_home}" "LC_ALL=C.UTF-8" "QT_QUICK_BACKEND=software")
    if(KX_SANITIZE)
        # Leak reports come from Qt, fontconfig, D-Bus and Mesa at exit; the program's own
        # objects were checked once with leak detection on and are freed.
        list(APPEND _env "ASAN_OPTIONS=detect_leaks=0" "UBSAN_OPTIONS=print_stacktrace=1")
    endif()
    # Later entries win: let the test's own ENV override the defaults.
    foreach(_e IN LISTS ARG_ENV)
        string(REGEX REPLACE "=.*" "" _k "${_e}")
        list(FILTER _env EXCLUDE REGEX "^${_k}=")
        list(APPEND _env "${_e}")
    endforeach()
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 300)
    endif()
    # A warning that a test did not expect (QTest::ignoreMessage) is a fault, even when
    # every check passed: the test log marks it QWARN, QCRITICAL or QFATAL. So is a
    # sanitizer's report in a checking build, also one from a child process.
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${_env}" TIMEOUT ${ARG_TIMEOUT}
        FAIL_REGULAR_EXPRESSION "(QWARN|QCRITICAL|QFATAL) *: ;runtime error: ;ERROR: AddressSanitizer")
    if(ARG_LABELS)
        set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}")
    endif()
endfunction()
