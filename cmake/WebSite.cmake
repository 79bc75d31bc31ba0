# The browser build's executable and its site (build/web/site/): our own page,
# the game's .js/.wasm, and the assets packed into one preloaded data file.
set(VAVU_SITE_DIR ${CMAKE_BINARY_DIR}/site)
add_executable(vavuvirarudo src/web/main.cpp)
target_link_libraries(vavuvirarudo PRIVATE game vavu_options)
set_target_properties(vavuvirarudo PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${VAVU_SITE_DIR})

# The assets the game loads, fonts subset to the shipped texts' glyphs, staged
# by scripts/web-assets into one folder that becomes the preloaded data file.
set(VAVU_WEB_ASSETS ${CMAKE_BINARY_DIR}/web-assets)
file(GLOB_RECURSE VAVU_ASSET_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
add_custom_command(
  OUTPUT ${VAVU_WEB_ASSETS}/.staged
  COMMAND ${CMAKE_SOURCE_DIR}/scripts/web-assets ${CMAKE_SOURCE_DIR}/assets ${VAVU_WEB_ASSETS}
  DEPENDS ${VAVU_ASSET_FILES} ${CMAKE_SOURCE_DIR}/scripts/web-assets
  COMMENT "Staging the assets for the web"
  VERBATIM)
add_custom_target(vavu_web_assets DEPENDS ${VAVU_WEB_ASSETS}/.staged)
add_dependencies(vavuvirarudo vavu_web_assets)

target_link_options(vavuvirarudo PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sFULL_ES3=1
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728
  -sERROR_ON_UNDEFINED_SYMBOLS=1 -sENVIRONMENT=web -sEXIT_RUNTIME=0
  -sFETCH=1 -sFORCE_FILESYSTEM=1 -lidbfs.js
  "-sEXPORTED_RUNTIME_METHODS=['FS','IDBFS','addRunDependency','removeRunDependency']"
  --preload-file ${VAVU_WEB_ASSETS}/files@/
  $<$<CONFIG:Release>:-O3>)
set_property(TARGET vavuvirarudo APPEND PROPERTY LINK_DEPENDS ${VAVU_WEB_ASSETS}/.staged)

# Our own page, its manifest, icons and service worker. The worker's cache is
# named by a digest of the files it keeps, so a new build replaces what a
# phone kept of the old one; it is written after every link.
file(GLOB VAVU_SITE_PAGES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/web/site/*)
set(VAVU_SITE_ICONS ${VAVU_SITE_DIR}/icon-180.png ${VAVU_SITE_DIR}/icon-192.png ${VAVU_SITE_DIR}/icon-512.png)
add_custom_command(
  OUTPUT ${VAVU_SITE_ICONS}
  COMMAND ${CMAKE_SOURCE_DIR}/scripts/web-icons ${CMAKE_SOURCE_DIR}/src/web/site/icon.svg ${VAVU_SITE_DIR} 180 192 512
  DEPENDS ${CMAKE_SOURCE_DIR}/src/web/site/icon.svg ${CMAKE_SOURCE_DIR}/scripts/web-icons
  COMMENT "Drawing the site's icons"
  VERBATIM)
add_custom_command(
  OUTPUT ${VAVU_SITE_DIR}/sw.js ${VAVU_SITE_DIR}/build.txt
  COMMAND ${CMAKE_COMMAND} -DPAGES=${CMAKE_SOURCE_DIR}/src/web/site -DSITE=${VAVU_SITE_DIR}
          -P ${CMAKE_SOURCE_DIR}/cmake/WebSiteStamp.cmake
  DEPENDS vavuvirarudo ${VAVU_SITE_PAGES} ${VAVU_SITE_ICONS} ${CMAKE_SOURCE_DIR}/cmake/WebSiteStamp.cmake
  COMMENT "Stamping the site's service worker"
  VERBATIM)
add_custom_target(vavu_web_site ALL DEPENDS ${VAVU_SITE_DIR}/sw.js)
