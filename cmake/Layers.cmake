# Layers of the project and the rules between them.
#
#   vavu_add_layer(<target> <folder> [LAYERS <layers...>] [LIBS <libs...>])
#
# builds every .cpp below <folder> into a static library. LAYERS names the
# layers it stands on; each must have been declared before (so the layers form
# a one-way graph by construction, and a cycle cannot even be written down).
# LIBS are external libraries. A folder with no sources yet makes no target.
#
# Every build also checks the layer's includes: a file may include the
# headers of its own layer and of the layers below it (transitively), and
# nothing else of src/. The check runs again whenever a source changes.

set_property(GLOBAL PROPERTY VAVU_LAYERS "")

function(vavu_add_layer target folder)
  cmake_parse_arguments(ARG "" "" "LAYERS;LIBS" ${ARGN})
  get_property(known GLOBAL PROPERTY VAVU_LAYERS)
  # The include prefixes this layer may use: its own and those of every layer below.
  file(RELATIVE_PATH own_prefix ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/${folder})
  set(allowed ${own_prefix})
  set(deps)
  foreach(layer IN LISTS ARG_LAYERS)
    if(NOT layer IN_LIST known)
      message(FATAL_ERROR "Layer ${target} stands on ${layer}, which is not declared before it")
    endif()
    get_property(below GLOBAL PROPERTY VAVU_LAYER_ALLOWED_${layer})
    list(APPEND allowed ${below})
    get_property(link GLOBAL PROPERTY VAVU_LAYER_LINK_${layer})
    list(APPEND deps ${link})
  endforeach()
  list(REMOVE_DUPLICATES deps)
  list(REMOVE_DUPLICATES allowed)
  set_property(GLOBAL APPEND PROPERTY VAVU_LAYERS ${target})
  set_property(GLOBAL PROPERTY VAVU_LAYER_ALLOWED_${target} ${allowed})

  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.h)
  # A folder named "web" holds the browser build's own files; the desktop's
  # files that they replace are listed in VAVU_NATIVE_ONLY (paths below src/).
  if(EMSCRIPTEN)
    foreach(native IN LISTS VAVU_NATIVE_ONLY)
      list(REMOVE_ITEM sources ${CMAKE_SOURCE_DIR}/src/${native})
    endforeach()
  else()
    list(FILTER sources EXCLUDE REGEX "/web/[^/]*$")
  endif()
  if(NOT sources)
    # An empty layer links as what it stands on.
    set_property(GLOBAL PROPERTY VAVU_LAYER_LINK_${target} ${deps} ${ARG_LIBS})
    return()
  endif()
  set_property(GLOBAL PROPERTY VAVU_LAYER_LINK_${target} ${target})
  set(stamp ${CMAKE_BINARY_DIR}/layer-checks/${target}.ok)
  string(REPLACE ";" "," allowed_arg "${allowed}")
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DLAYER=${target} -DFOLDER=${CMAKE_SOURCE_DIR}/${folder} "-DALLOWED=${allowed_arg}"
            -DSTAMP=${stamp} -P ${CMAKE_SOURCE_DIR}/cmake/CheckLayer.cmake
    DEPENDS ${sources} ${headers} ${CMAKE_SOURCE_DIR}/cmake/CheckLayer.cmake
    COMMENT "Checking the includes of layer ${target}"
    VERBATIM)
  add_library(${target} STATIC ${sources} ${stamp})
  target_link_libraries(${target} PUBLIC vavu_options ${deps} ${ARG_LIBS})
endfunction()
