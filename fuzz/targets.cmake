# The fuzz targets: every fuzz/<name>.cpp is one, plain C++ with one entry point (LLVMFuzzerTestOneInput).
# fuzz/corpus/<name>/ holds its seeds, fuzz/found/<name>/ the inputs its fuzzer found (a crash, a hang).
file(GLOB FUZZ_TARGET_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)

# Makes the program <program> of the target <name> and the sources after it (a driver with main; none for
# libFuzzer's own), with the units that target drives.
function(add_fuzz_target_program program name)
  set(units ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/..)
  add_executable(${program} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/${name}.cpp ${ARGN})
  target_link_libraries(${program} PRIVATE database platform foundation)
  # The SQL lexer's targets build the editor units they drive, not the whole ui library.
  if(name STREQUAL "sql_lexer" OR name STREQUAL "sql_editor")
    target_sources(${program} PRIVATE ${units}/ui/editor/SQLLexer.cpp)
  endif()
  if(name STREQUAL "sql_editor")
    target_sources(${program} PRIVATE ${units}/ui/editor/SQLScintillaLexer.cpp
      ${units}/ui/editor/SQLScintillaLexer.h)
    set_target_properties(${program} PROPERTIES AUTOMOC ON)
    target_link_libraries(${program} PRIVATE Qt6::Widgets QScintilla::QScintilla)
  endif()
endfunction()
