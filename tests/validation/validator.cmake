kx_add_qtest(tst_validator SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_validator.cpp LIBS kx_validation)
# Some cases check the schema set as it is shipped beside the executable.
add_dependencies(tst_validator kx_data_schemas)
