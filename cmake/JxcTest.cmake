# jxc_add_test(NAME name SOURCES a.cpp ... LIBS lib ... [GUI] [BOTH_BACKENDS | POSTGRES_ONLY])
# One QtTest executable registered with CTest. GUI tests run on the offscreen platform.
# BOTH_BACKENDS runs it a second time as name_pg on the throwaway PostgreSQL cluster
# of the run (tests/support/TestDatabases.h chooses the database by JXC_TEST_PG);
# POSTGRES_ONLY runs it on the cluster alone.

# The cluster's folder: short (a socket path is at most 107 bytes) and one per build tree.
string(MD5 jxc_build_hash "${CMAKE_BINARY_DIR}")
string(SUBSTRING "${jxc_build_hash}" 0 10 jxc_build_hash)
set(JXC_TEST_PG_DIR "/tmp/jxc-pg-${jxc_build_hash}")

# Started before the first test that needs it and stopped after the last one, also
# when tests fail.
function(jxc_add_pg_cluster)
  add_test(NAME jxc_pg_cluster_start COMMAND ${CMAKE_SOURCE_DIR}/tests/pg/cluster.sh start ${JXC_TEST_PG_DIR})
  add_test(NAME jxc_pg_cluster_stop COMMAND ${CMAKE_SOURCE_DIR}/tests/pg/cluster.sh stop ${JXC_TEST_PG_DIR})
  set_tests_properties(jxc_pg_cluster_start PROPERTIES FIXTURES_SETUP jxc_pg TIMEOUT 180)
  set_tests_properties(jxc_pg_cluster_stop PROPERTIES FIXTURES_CLEANUP jxc_pg TIMEOUT 120)
endfunction()

function(jxc_add_test)
  cmake_parse_arguments(T "GUI;BOTH_BACKENDS;POSTGRES_ONLY" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE Qt6::Test ${T_LIBS})
  if(T_BOTH_BACKENDS OR T_POSTGRES_ONLY)
    target_link_libraries(${T_NAME} PRIVATE jxc_test_support)
  endif()
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  set(env "LANG=C.UTF-8;QT_QPA_PLATFORM=offscreen;JXC_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
  if(T_POSTGRES_ONLY)
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
    set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "${env};JXC_TEST_PG=${JXC_TEST_PG_DIR}" TIMEOUT 600
                         FIXTURES_REQUIRED jxc_pg)
    return()
  endif()
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 600)
  if(T_BOTH_BACKENDS)
    add_test(NAME ${T_NAME}_pg COMMAND ${T_NAME})
    set_tests_properties(${T_NAME}_pg PROPERTIES ENVIRONMENT "${env};JXC_TEST_PG=${JXC_TEST_PG_DIR}" TIMEOUT 600
                         FIXTURES_REQUIRED jxc_pg)
  endif()
endfunction()
