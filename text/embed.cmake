# Writes one table file's bytes as a C++ array: cmake -DIN=file -DOUT=file.cpp -DNAME=name -P embed.cmake
file(READ "${IN}" hex HEX)
string(LENGTH "${hex}" hexlen)
math(EXPR size "${hexlen} / 2")
if(size EQUAL 0)
  set(body "0")
else()
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," body "${hex}")
  # Eight bytes to a line.
  string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],)(0x[0-9a-f][0-9a-f],)(0x[0-9a-f][0-9a-f],)(0x[0-9a-f][0-9a-f],)(0x[0-9a-f][0-9a-f],)(0x[0-9a-f][0-9a-f],)(0x[0-9a-f][0-9a-f],)(0x[0-9a-f][0-9a-f],))" "\\1\n" body "${body}")
endif()
file(WRITE "${OUT}.tmp"
  "// Generated from ${NAME}.txt; do not edit.\n"
  "#include <cstddef>\n"
  "namespace textdata {\n"
  "extern const unsigned char ${NAME}_data[] = {\n${body}\n};\n"
  "extern const std::size_t ${NAME}_size = ${size};\n"
  "}  // namespace textdata\n")
file(RENAME "${OUT}.tmp" "${OUT}")
