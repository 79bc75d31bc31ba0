# Libraries from Debian packages (see scripts/packages.txt). Heavy headers
# (JSON, XML, SDL, ImGui) are only included from .cpp files.
if(EMSCRIPTEN)
  include(${CMAKE_CURRENT_LIST_DIR}/WebDependencies.cmake)
  return()
endif()
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(glm REQUIRED)
find_package(nlohmann_json 3.10 REQUIRED)
find_package(fmt REQUIRED)
find_package(CLI11 REQUIRED)
find_package(PNG REQUIRED)
find_package(CURL REQUIRED)
find_package(OpenSSL REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(GLESV2 REQUIRED IMPORTED_TARGET glesv2)
pkg_check_modules(EGL REQUIRED IMPORTED_TARGET egl)
pkg_check_modules(PUGIXML REQUIRED IMPORTED_TARGET pugixml)
pkg_check_modules(TURBOJPEG REQUIRED IMPORTED_TARGET libturbojpeg)
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
pkg_check_modules(HARFBUZZ REQUIRED IMPORTED_TARGET harfbuzz)
pkg_check_modules(FRIBIDI REQUIRED IMPORTED_TARGET fribidi)

find_path(STB_INCLUDE_DIR stb/stb_truetype.h PATHS /usr/include REQUIRED)
find_path(CONCURRENTQUEUE_INCLUDE_DIR concurrentqueue/concurrentqueue.h PATHS /usr/include REQUIRED)
find_path(TWEENY_INCLUDE_DIR tweeny/tweeny.h PATHS /usr/include REQUIRED)
find_path(IMGUI_INCLUDE_DIR imgui.h PATH_SUFFIXES imgui PATHS /usr/include REQUIRED)
find_library(IMGUI_LIBRARY imgui REQUIRED)
# Debian's ImGui leaves stb_truetype and stb_rect_pack to the shared stb library.
find_library(STB_LIBRARY stb REQUIRED)

add_library(vavu_deps_engine INTERFACE)
target_link_libraries(vavu_deps_engine INTERFACE glm::glm nlohmann_json::nlohmann_json fmt::fmt
  PkgConfig::SDL2 PkgConfig::GLESV2 PkgConfig::EGL PNG::PNG PkgConfig::TURBOJPEG CURL::libcurl
  PkgConfig::X11 PkgConfig::FONTCONFIG PkgConfig::HARFBUZZ PkgConfig::FRIBIDI
  ${IMGUI_LIBRARY} ${STB_LIBRARY} Threads::Threads)
target_include_directories(vavu_deps_engine INTERFACE ${STB_INCLUDE_DIR} ${IMGUI_INCLUDE_DIR}
  ${CONCURRENTQUEUE_INCLUDE_DIR})

add_library(vavu_deps_tween INTERFACE)
target_include_directories(vavu_deps_tween INTERFACE ${TWEENY_INCLUDE_DIR})

add_library(vavu_deps_game INTERFACE)
target_link_libraries(vavu_deps_game INTERFACE PkgConfig::PUGIXML OpenSSL::Crypto)
target_include_directories(vavu_deps_game INTERFACE ${CONCURRENTQUEUE_INCLUDE_DIR})
