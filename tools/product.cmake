# The product data for the host's build, read from its one owner, the page module
# dist/QJ_Desktop/js/product.mjs (one `key: "text",` line a field).
#
# As a script: cmake -DPRODUCT_FILE=product.mjs -DHEADER=out.hpp -P tools/product.cmake
# writes the header the host's configuration compiles (from config/product.hpp.in).

# Sets QJ_PRODUCT_NAME, QJ_PRODUCT_VERSION and QJ_PRODUCT_DOCS_ADDRESS; a missing field stops.
function(qj_read_product file)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${file}")
  file(READ "${file}" text)
  foreach(field IN ITEMS "name:NAME" "version:VERSION" "docsAddress:DOCS_ADDRESS")
    string(REPLACE ":" ";" field "${field}")
    list(GET field 0 key)
    list(GET field 1 variable)
    # No quote or backslash in a value, so it is the same text as a C++ string literal.
    if(NOT text MATCHES "\n[ \t]*${key}: \"([^\"\\\\\n]+)\",?[ \t]*\n")
      message(FATAL_ERROR "${file}: no `${key}: \"...\",` line of product data")
    endif()
    set(QJ_PRODUCT_${variable} "${CMAKE_MATCH_1}" PARENT_SCOPE)
  endforeach()
endfunction()

# Writes the host's product header from config/product.hpp.in.
function(qj_write_product_header header)
  configure_file("${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../config/product.hpp.in" "${header}" @ONLY)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  qj_read_product("${PRODUCT_FILE}")
  qj_write_product_header("${HEADER}")
endif()
