# Small helpers so that each folder's CMakeLists.txt stays a few lines.

set(TARVALO_WARNINGS -Wall -Wextra -Wno-unused-parameter)

# Globbed sources: when the list changes, moc must scan again, but the Ninja
# autogen rule only watches the headers it saw last time. Forget what it knew.
function(tarvalo_autogen_follows_sources name sources)
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${name}_sources.stamp)
  set(old_sources "")
  if(EXISTS ${stamp})
    file(READ ${stamp} old_sources)
  endif()
  if(NOT old_sources STREQUAL "${sources}")
    file(WRITE ${stamp} "${sources}")
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/timestamp
                ${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${name}_autogen.dir/ParseCache.txt)
  endif()
endfunction()

# Qt's headers are most of every compile: each library and each folder of tests
# precompiles them once.
set(TARVALO_PCH_HEADERS <QtCore> <QtGui> <QtWidgets>)
if(CCACHE_PROGRAM)
  # ccache caches compiles that use a precompiled header only with this.
  add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-fpch-preprocess>)
endif()

# tarvalo_add_lib(name [STATIC] SOURCES ... [LIBS ...] [INCLUDES ...])
function(tarvalo_add_lib name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS;INCLUDES" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  tarvalo_autogen_follows_sources(${name} "${A_SOURCES}")
  target_compile_options(${name} PRIVATE ${TARVALO_WARNINGS})
  target_precompile_headers(${name} PRIVATE ${TARVALO_PCH_HEADERS})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${A_INCLUDES})
  target_link_libraries(${name} PUBLIC ${A_LIBS})
  target_compile_definitions(${name} PUBLIC
    TARVALO_VERSION_MAJOR=${PROJECT_VERSION_MAJOR}
    TARVALO_VERSION_MINOR=${PROJECT_VERSION_MINOR}
    TARVALO_VERSION_PATCH=${PROJECT_VERSION_PATCH}
    TARVALO_VERSION_TWEAK=${PROJECT_VERSION_TWEAK})
endfunction()

# tarvalo_add_app(name SOURCES ... [LIBS ...])
function(tarvalo_add_app name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_compile_options(${name} PRIVATE ${TARVALO_WARNINGS})
  target_link_libraries(${name} PRIVATE ${A_LIBS})
endfunction()

# tarvalo_add_test(name SOURCES ... [LIBS ...] [TIMEOUT seconds] [LABELS ...])
# A Qt Test executable registered with CTest, run offscreen with a fixed locale
# and its own data folder so that tests never touch a real station's files.
function(tarvalo_add_test name)
  cmake_parse_arguments(A "" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_compile_options(${name} PRIVATE ${TARVALO_WARNINGS})
  target_link_libraries(${name} PRIVATE tarvalo_testsupport Qt6::Test ${A_LIBS})
  # Tests of one folder share their compile definitions, so the first one's
  # precompiled header serves the others.
  get_directory_property(pch_owner TARVALO_TEST_PCH_OWNER)
  if(pch_owner)
    target_precompile_headers(${name} REUSE_FROM ${pch_owner})
  else()
    target_precompile_headers(${name} PRIVATE ${TARVALO_PCH_HEADERS} <QtTest> <QtSql>)
    set_directory_properties(PROPERTIES TARVALO_TEST_PCH_OWNER ${name})
  endif()
  add_test(NAME ${name} COMMAND ${name})
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 120)
  endif()
  if(TARVALO_SANITIZE)
    # Sanitized code runs a few times slower.
    math(EXPR A_TIMEOUT "${A_TIMEOUT} * 4")
  endif()
  set_tests_properties(${name} PROPERTIES
    TIMEOUT ${A_TIMEOUT}
    LABELS "${A_LABELS}"
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LANG=C.UTF-8;LC_ALL=C.UTF-8;TZ=UTC;TARVALO_SOURCE_DIR=${PROJECT_SOURCE_DIR};TARVALO_BIN_DIR=${TARVALO_BIN_DIR}")
endfunction()
