# Libraries of the browser build (the "web" preset, emscripten's toolchain).
# Header-only libraries come from their Debian packages through a folder of
# links to just their headers (the host's /usr/include as a whole would put
# glibc's headers before emscripten's). The libraries Debian ships only as x86
# binaries are built for WebAssembly by scripts/setup-web, whose cache folders
# are on VAVU_WEB_PREFIX. What the browser itself offers replaces the rest:
# WebGL 2 and html5 events (SDL2), fetch (curl), stb_image (libpng/turbojpeg).
set(VAVU_WEB_PREFIX "" CACHE STRING "The library folders scripts/setup-web built (a list)")
if(NOT VAVU_WEB_PREFIX)
  message(FATAL_ERROR "VAVU_WEB_PREFIX is not set: run scripts/setup-web (scripts/web does it)")
endif()

set(VAVU_HOST_HEADERS ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${VAVU_HOST_HEADERS})
foreach(dir glm nlohmann fmt CLI concurrentqueue tweeny stb)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "/usr/include/${dir} is missing: run scripts/setup")
  endif()
  if(NOT EXISTS ${VAVU_HOST_HEADERS}/${dir})
    file(CREATE_LINK /usr/include/${dir} ${VAVU_HOST_HEADERS}/${dir} SYMBOLIC)
  endif()
endforeach()

function(vavu_web_library var name header)
  set(found "")
  foreach(prefix IN LISTS VAVU_WEB_PREFIX)
    if(EXISTS ${prefix}/lib/${name} AND EXISTS ${prefix}/include/${header})
      set(found ${prefix})
    endif()
  endforeach()
  if(NOT found)
    message(FATAL_ERROR "${name} for WebAssembly is missing from VAVU_WEB_PREFIX: run scripts/setup-web")
  endif()
  set(${var}_LIB ${found}/lib/${name} PARENT_SCOPE)
  set(${var}_INCLUDE ${found}/include PARENT_SCOPE)
endfunction()
vavu_web_library(PUGIXML libpugixml.a pugixml.hpp)
vavu_web_library(CRYPTO libcrypto.a openssl/evp.h)
vavu_web_library(IMGUI libimgui.a imgui/imgui.h)

add_library(vavu_deps_engine INTERFACE)
# The toolkit reads its packages' XML too, so pugixml sits with the engine's libraries.
target_include_directories(vavu_deps_engine SYSTEM INTERFACE ${VAVU_HOST_HEADERS} ${IMGUI_INCLUDE}/imgui
                           ${PUGIXML_INCLUDE})
target_compile_definitions(vavu_deps_engine INTERFACE FMT_HEADER_ONLY)
target_link_libraries(vavu_deps_engine INTERFACE ${IMGUI_LIB} ${PUGIXML_LIB})

add_library(vavu_deps_tween INTERFACE)
target_include_directories(vavu_deps_tween SYSTEM INTERFACE ${VAVU_HOST_HEADERS})

add_library(vavu_deps_game INTERFACE)
target_include_directories(vavu_deps_game SYSTEM INTERFACE ${CRYPTO_INCLUDE})
target_link_libraries(vavu_deps_game INTERFACE ${CRYPTO_LIB})

# Every object of the browser build: C++ exceptions in WebAssembly itself, and
# no threads (the page works from any static server, without the cross-origin
# isolation that shared memory needs).
add_library(vavu_web_options INTERFACE)
target_compile_options(vavu_web_options INTERFACE -fwasm-exceptions)
target_link_options(vavu_web_options INTERFACE -fwasm-exceptions)
