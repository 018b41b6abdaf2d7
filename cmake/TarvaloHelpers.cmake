# Small helpers so that each folder's CMakeLists.txt stays a few lines.

set(TARVALO_WARNINGS -Wall -Wextra -Wno-unused-parameter)
if(TARVALO_WERROR)
  list(APPEND TARVALO_WARNINGS -Werror)
endif()

# Qt's headers are most of every compile: each library and each folder of tests
# precompiles the ones most units include. Not whole modules: every compile loads the
# precompiled header, and one of QtCore, QtGui and QtWidgets entire (300 MB) cost more
# to load than the headers it spared; this list builds the project about 30% faster.
set(TARVALO_PCH_HEADERS
  <QObject> <QString> <QStringList> <QList> <QVariant> <QDateTime> <QPointer> <QHash> <QMap>
  <QFile> <QFileInfo> <QDir> <QTimer> <QRegularExpression> <QLocale>
  <QAbstractItemModel> <QPainter> <QKeyEvent> <QIcon> <QPixmap>
  <QWidget> <QDialog> <QLabel> <QPushButton> <QLineEdit> <QComboBox> <QCheckBox> <QAction>
  <QVBoxLayout> <QHBoxLayout> <QFormLayout> <QApplication> <QStyle> <QToolBar>)
if(CCACHE_PROGRAM)
  # ccache caches compiles that use a precompiled header only with this.
  add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-fpch-preprocess>)
endif()

# tarvalo_add_lib(name FOLDER folder SOURCES ... [LIBS ...])
# A layer of src/: its headers are seen as "folder/x.h" by the layer itself and by what
# links it, never by the layers below, so an upward include fails to compile.
function(tarvalo_add_lib name)
  cmake_parse_arguments(A "" "FOLDER" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_compile_options(${name} PRIVATE ${TARVALO_WARNINGS})
  # One precompiled header serves every layer: they compile with the same flags, and
  # the Qt modules' macros that tell them apart appear in none of its headers.
  get_property(pch_owner GLOBAL PROPERTY TARVALO_LIB_PCH_OWNER)
  if(pch_owner)
    target_precompile_headers(${name} REUSE_FROM ${pch_owner})
  else()
    target_precompile_headers(${name} PRIVATE ${TARVALO_PCH_HEADERS})
    set_property(GLOBAL PROPERTY TARVALO_LIB_PCH_OWNER ${name})
  endif()
  set(view ${CMAKE_BINARY_DIR}/layers/${name})
  if(NOT EXISTS ${view}/${A_FOLDER})
    file(MAKE_DIRECTORY ${view})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${A_FOLDER} ${view}/${A_FOLDER} SYMBOLIC)
  endif()
  target_include_directories(${name} PUBLIC ${view})
  target_link_libraries(${name} PUBLIC ${A_LIBS})
endfunction()

# tarvalo_add_module(name LAYER layer SOURCES ... [LIBS ...])
# A module of the program, loaded at run time from the program's folder through its one
# C entry (ProgramModule): it sees the layer's headers and exports nothing else. The
# layer depends on it, so whatever links the layer finds it built.
function(tarvalo_add_module name)
  cmake_parse_arguments(A "" "LAYER" "SOURCES;LIBS" ${ARGN})
  add_library(${name} MODULE ${A_SOURCES})
  target_compile_options(${name} PRIVATE ${TARVALO_WARNINGS})
  target_include_directories(${name} PRIVATE ${CMAKE_BINARY_DIR}/layers/${A_LAYER})
  target_link_libraries(${name} PRIVATE ${A_LIBS})
  set_target_properties(${name} PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    LIBRARY_OUTPUT_DIRECTORY ${TARVALO_BIN_DIR})
  add_dependencies(${A_LAYER} ${name})
endfunction()

# tarvalo_add_app(name SOURCES ... [LIBS ...])
function(tarvalo_add_app name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_compile_options(${name} PRIVATE ${TARVALO_WARNINGS})
  target_link_libraries(${name} PRIVATE ${A_LIBS})
endfunction()

# Test time-outs, one rule for all: a test's own limit (at least three times what it took
# on a loaded machine, 6 of 8 cores busy beside the suite; 120 s when not given) times the
# build's factor (sanitized code runs about four times slower) times the machine's,
# TARVALO_TEST_TIMEOUT_SCALE (2 or 1.5 on a slow or crowded machine): taken from the
# environment when the build is configured, and kept for later configure runs.
if(DEFINED ENV{TARVALO_TEST_TIMEOUT_SCALE})
  set(TARVALO_TEST_TIMEOUT_SCALE "$ENV{TARVALO_TEST_TIMEOUT_SCALE}" CACHE STRING "Factor on every test's time-out" FORCE)
else()
  set(TARVALO_TEST_TIMEOUT_SCALE 1 CACHE STRING "Factor on every test's time-out")
endif()
if(NOT TARVALO_TEST_TIMEOUT_SCALE MATCHES "^([0-9]+)(\\.([0-9]*))?$")
  message(FATAL_ERROR "TARVALO_TEST_TIMEOUT_SCALE must be a number such as 2 or 1.5, not \"${TARVALO_TEST_TIMEOUT_SCALE}\"")
endif()
string(SUBSTRING "${CMAKE_MATCH_3}00" 0 2 hundredths)
math(EXPR TARVALO_TEST_TIMEOUT_PERCENT "${CMAKE_MATCH_1} * 100 + ${hundredths}")
if(TARVALO_TEST_TIMEOUT_PERCENT LESS 1)
  message(FATAL_ERROR "TARVALO_TEST_TIMEOUT_SCALE must be above 0")
endif()
if(TARVALO_SANITIZE)
  math(EXPR TARVALO_TEST_TIMEOUT_PERCENT "${TARVALO_TEST_TIMEOUT_PERCENT} * 4")
endif()
if(NOT TARVALO_TEST_TIMEOUT_PERCENT EQUAL 100)
  message(STATUS "Test time-outs: ${TARVALO_TEST_TIMEOUT_PERCENT} % of each test's own")
endif()

# What every test runs in: offscreen, a fixed locale and zone, and where the sources and
# programs are.
set(TARVALO_TEST_ENVIRONMENT
  "QT_QPA_PLATFORM=offscreen;LANG=C.UTF-8;LC_ALL=C.UTF-8;TZ=UTC;TARVALO_SOURCE_DIR=${PROJECT_SOURCE_DIR};TARVALO_BIN_DIR=${TARVALO_BIN_DIR}")

# tarvalo_set_test_timeout(test seconds): the test's limit by the rule above.
function(tarvalo_set_test_timeout test seconds)
  math(EXPR scaled "(${seconds} * ${TARVALO_TEST_TIMEOUT_PERCENT} + 99) / 100")
  set_tests_properties(${test} PROPERTIES TIMEOUT ${scaled})
endfunction()

# tarvalo_add_test(name SOURCES ... [LIBS ...] [ONLY_LIBS] [TIMEOUT seconds] [LABELS ...])
# A Qt Test executable registered with CTest, run offscreen with a fixed locale
# and its own data folder so that tests never touch a real station's files.
# ONLY_LIBS: the test links its LIBS and the platform-level fixtures, nothing else of
# the program (a test of the platform, the report engine or the designer).
function(tarvalo_add_test name)
  cmake_parse_arguments(A "ONLY_LIBS" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_compile_options(${name} PRIVATE ${TARVALO_WARNINGS})
  if(A_ONLY_LIBS)
    if(NOT A_LIBS)
      message(FATAL_ERROR "${name}: ONLY_LIBS without LIBS")
    endif()
    target_link_libraries(${name} PRIVATE tarvalo_testsupport_base Qt6::Test ${A_LIBS})
    set(pch_property TARVALO_TEST_PCH_OWNER_ONLY_LIBS)
    set(pch_extra <QTest> <QSignalSpy>)
  else()
    target_link_libraries(${name} PRIVATE tarvalo_testsupport Qt6::Test ${A_LIBS})
    set(pch_property TARVALO_TEST_PCH_OWNER)
    set(pch_extra <QTest> <QSignalSpy> <QSqlQuery> <QSqlDatabase> <QSqlRecord>)
  endif()
  # Tests of one folder share their compile definitions (Qt Test names the folder), so
  # the first one's precompiled header serves the others.
  get_directory_property(pch_owner ${pch_property})
  if(pch_owner)
    target_precompile_headers(${name} REUSE_FROM ${pch_owner})
  else()
    target_precompile_headers(${name} PRIVATE ${TARVALO_PCH_HEADERS} ${pch_extra})
    set_directory_properties(PROPERTIES ${pch_property} ${name})
  endif()
  # Every test includes its own moc output, so the target's moc compilation unit is
  # empty: loading the precompiled header for it would cost more than the unit.
  set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/mocs_compilation.cpp
    PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  add_test(NAME ${name} COMMAND ${name})
  if(NOT A_TIMEOUT)
    # Three times and more what the slowest of the tests without a limit of their own
    # takes on a loaded machine (90 s at a load of 30 on eight cores).
    set(A_TIMEOUT 300)
  endif()
  tarvalo_set_test_timeout(${name} ${A_TIMEOUT})
  set_tests_properties(${name} PROPERTIES
    LABELS "${A_LABELS}"
    ENVIRONMENT "${TARVALO_TEST_ENVIRONMENT}")
  if(NOT A_ONLY_LIBS)
    # The schema database its fixtures copy is built before it starts.
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED testdb)
  endif()
endfunction()
