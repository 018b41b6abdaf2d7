# Message texts: resources/texts/messages.tsv becomes one global variable per key
# (core/uFrmResourceTexts.h in the build tree), so that code naming an unknown key
# does not build. A small C++ tool does the conversion at build time.

set(TARVALO_TEXTS_TABLE ${PROJECT_SOURCE_DIR}/resources/texts/messages.tsv)
set(TARVALO_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
set(TARVALO_TEXTS_OUT ${TARVALO_GENERATED_DIR}/core)
file(MAKE_DIRECTORY ${TARVALO_TEXTS_OUT})

add_executable(tarvalo_textgen ${CMAKE_CURRENT_LIST_DIR}/textgen/textgen.cpp)
target_compile_options(tarvalo_textgen PRIVATE ${TARVALO_WARNINGS})
set_target_properties(tarvalo_textgen PROPERTIES
  AUTOMOC OFF
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)

add_custom_command(
  OUTPUT ${TARVALO_TEXTS_OUT}/uFrmResourceTexts.h ${TARVALO_TEXTS_OUT}/uFrmResourceTexts.cpp
  COMMAND tarvalo_textgen ${TARVALO_TEXTS_TABLE} ${TARVALO_TEXTS_OUT}
  DEPENDS tarvalo_textgen ${TARVALO_TEXTS_TABLE}
  COMMENT "Generating the message-text variables"
  VERBATIM)
set_source_files_properties(
  ${TARVALO_TEXTS_OUT}/uFrmResourceTexts.h ${TARVALO_TEXTS_OUT}/uFrmResourceTexts.cpp
  PROPERTIES GENERATED ON SKIP_AUTOMOC ON SKIP_AUTOUIC ON)
target_sources(tarvalo_core PRIVATE
  ${TARVALO_TEXTS_OUT}/uFrmResourceTexts.h ${TARVALO_TEXTS_OUT}/uFrmResourceTexts.cpp)
target_include_directories(tarvalo_core PUBLIC ${TARVALO_GENERATED_DIR})
