# Writes a C++ header holding each JavaScript file as a string constant.
# Usage: cmake -DOUTPUT=<header> -DINPUTS=<a.js;b.js> -P embed_js.cmake
set(text "// Generated from host/shell/js at build time; edit the .js files instead.\n#pragma once\n\nnamespace tessaly::shell::js {\n")
foreach(input ${INPUTS})
  get_filename_component(name "${input}" NAME_WE)
  file(READ "${input}" source)
  # Each file is one function expression that the host calls by appending its arguments, so a
  # closing semicolon (as a formatter writes it) is dropped.
  string(REGEX REPLACE ";[ \t\r\n]*$" "" source "${source}")
  string(APPEND text "\ninline constexpr char ${name}[] = R\"tessaly_js(${source})tessaly_js\";\n")
endforeach()
string(APPEND text "\n}  // namespace tessaly::shell::js\n")
file(WRITE "${OUTPUT}.tmp" "${text}")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
