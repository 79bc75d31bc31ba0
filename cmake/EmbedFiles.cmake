# Text files built into a program as string constants, so it never reads them
# from disk at run time (the browser build has no such disk).
#
#   vavu_embed_files(<target> <header> <namespace> <files...>)
#
# writes <header> (a path below the generated include folder, e.g.
# engine/render/GlShaderSources.h) at build time, whenever a file changes,
# with one constant per file named from the file's name: shaders/ui.vert
# becomes `<namespace>::kUiVert`, scene_head.frag `kSceneHeadFrag`. The
# target compiles only after the header is written.
#
# Run as a script (cmake -P) it does the writing: -DOUT=<header>
# -DNAMESPACE=<namespace> "-DFILES=<a;b;...>".

function(vavu_embed_name file out)
  get_filename_component(stem ${file} NAME_WE)
  get_filename_component(ext ${file} LAST_EXT)
  string(SUBSTRING "${ext}" 1 -1 ext)
  string(REPLACE "_" ";" words "${stem};${ext}")
  set(name "k")
  foreach(w IN LISTS words)
    string(SUBSTRING "${w}" 0 1 head)
    string(SUBSTRING "${w}" 1 -1 tail)
    string(TOUPPER "${head}" head)
    string(APPEND name "${head}${tail}")
  endforeach()
  set(${out} ${name} PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
  set(text "#pragma once\n// Written by the build from the files named below (cmake/EmbedFiles.cmake):\n")
  string(APPEND text "// edit those, not this.\n\nnamespace ${NAMESPACE} {\n")
  foreach(file IN LISTS FILES)
    file(READ ${file} content)
    # The raw string ends at the first )embed" in the text.
    string(FIND "${content}" ")embed\"" clash)
    if(NOT clash EQUAL -1)
      message(FATAL_ERROR "${file} holds )embed\", which would end its raw string early")
    endif()
    vavu_embed_name(${file} name)
    get_filename_component(shown ${file} NAME)
    string(APPEND text "\n// ${shown}\ninline constexpr char ${name}[] = R\"embed(${content})embed\";\n")
  endforeach()
  string(APPEND text "\n}  // namespace ${NAMESPACE}\n")
  file(WRITE ${OUT} "${text}")
  return()
endif()

function(vavu_embed_files target header namespace)
  set(files ${ARGN})
  set(out ${CMAKE_BINARY_DIR}/generated/${header})
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DOUT=${out} -DNAMESPACE=${namespace} "-DFILES=${files}"
            -P ${CMAKE_SOURCE_DIR}/cmake/EmbedFiles.cmake
    DEPENDS ${files} ${CMAKE_SOURCE_DIR}/cmake/EmbedFiles.cmake
    COMMENT "Embedding ${header}"
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
endfunction()
