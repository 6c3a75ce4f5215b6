# Sources that include Boost.Asio/Beast are slow and memory-hungry to compile
# (2-4 GB each). They get no debug info, and in the sanitizer build only ASan
# (UBSan makes them take ten times longer). Their targets compile in a Ninja
# pool sized by memory so a small machine does not swap.
# -DVELMORA_HEAVY_JOBS=N overrides the pool size (several builds sharing one machine).
if(NOT VELMORA_HEAVY_JOBS)
  cmake_host_system_information(RESULT VELMORA_TOTAL_MEM_MB QUERY TOTAL_PHYSICAL_MEMORY)
  math(EXPR VELMORA_HEAVY_JOBS "${VELMORA_TOTAL_MEM_MB} / 4096")
  if(VELMORA_HEAVY_JOBS LESS 1)
    set(VELMORA_HEAVY_JOBS 1)
  endif()
endif()
set_property(GLOBAL PROPERTY JOB_POOLS heavy=${VELMORA_HEAVY_JOBS})

# velmora_heavy_sources(file...): mark Asio/Beast translation units of the current folder.
function(velmora_heavy_sources)
  set(opts -g0)
  if(VELMORA_SANITIZE)
    list(APPEND opts -fno-sanitize=undefined)
  endif()
  set_source_files_properties(${ARGN} PROPERTIES COMPILE_OPTIONS "${opts}")
endfunction()

# velmora_heavy_target(target): compile this target's sources in the memory-bounded pool.
function(velmora_heavy_target target)
  set_property(TARGET ${target} PROPERTY JOB_POOL_COMPILE heavy)
endfunction()

# velmora_test(name SOURCES ... LIBS ...): one GoogleTest executable registered with CTest.
# THREADED marks a program whose tests run code on several threads: it joins the
# `velmora_threaded_tests` target and the `threaded` label, which the ThreadSanitizer preset runs.
function(velmora_test name)
  cmake_parse_arguments(ARG "THREADED;REALTIME_AUDIO;POSTGRES;POSTGRES_VARIANT" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES} ${VELMORA_SOURCE_ROOT}/tests/sdl_dummy_drivers.cpp)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE ${VELMORA_SOURCE_ROOT})
  set(properties)
  if(ARG_THREADED)
    list(APPEND properties LABELS threaded)
    set_property(GLOBAL APPEND PROPERTY VELMORA_THREADED_TESTS ${name})
  endif()
  # Tests that measure audio played in real time run one at a time: two of them side by side
  # on a small machine would each fall behind real time.
  if(ARG_REALTIME_AUDIO)
    list(APPEND properties RESOURCE_LOCK realtime_audio)
  endif()
  # Tests that use the run's private PostgreSQL (tests/CMakeLists.txt) are told its folder.
  if(ARG_POSTGRES)
    list(APPEND properties ENVIRONMENT VELMORA_TEST_POSTGRES_DIR=${VELMORA_TEST_POSTGRES_DIR}
         FIXTURES_REQUIRED postgres)
  endif()
  if(properties)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
  endif()
  # A second run of every test with the servers' data in the run's private PostgreSQL
  # (a database of their own each), named postgres/<test> and labelled postgres.
  if(ARG_POSTGRES_VARIANT)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_PREFIX postgres/
      PROPERTIES ENVIRONMENT VELMORA_TEST_POSTGRES_DIR=${VELMORA_TEST_POSTGRES_DIR}
        FIXTURES_REQUIRED postgres LABELS postgres)
  endif()
endfunction()
