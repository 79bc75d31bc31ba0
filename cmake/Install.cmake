# Installation and the Debian package.
#
# The game goes to bin/ and its assets to share/vavuvirarudo/assets, where the
# executable looks first (see Application::AssetsCandidates); with the desktop
# entry, the icons and the AppStream metainfo a package manager or a software
# centre shows it like any other program. The content tools go into their own
# component (and package).
#
#   cmake --install build/release --prefix /tmp/p   # everything
#   scripts/package build/release                   # the .deb files
set(VAVU_APP_ID "org.vavuvirarudo.Run")
set(VAVU_PACKAGING ${CMAKE_SOURCE_DIR}/packaging/linux)

install(TARGETS vavuvirarudo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT game)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/vavuvirarudo/assets
        COMPONENT game)
install(FILES ${VAVU_PACKAGING}/${VAVU_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
        COMPONENT game)
configure_file(${VAVU_PACKAGING}/${VAVU_APP_ID}.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/packaging/${VAVU_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${VAVU_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
        COMPONENT game)
install(DIRECTORY ${VAVU_PACKAGING}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons COMPONENT game)
install(FILES ${VAVU_PACKAGING}/vavuvirarudo.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT game)

# The tools that make or pack the game's content.
set(VAVU_INSTALLED_TOOLS jojopack roadmaker vavu_partgen vavu_icon_gen vavu_sound_gen vavu_lutgen vavu_track_tiles)
# `cmake --build <dir> --target vavu_installed` builds what the rules install.
add_custom_target(vavu_installed)
add_dependencies(vavu_installed vavuvirarudo)
foreach(tool IN LISTS VAVU_INSTALLED_TOOLS)
  if(TARGET ${tool})
    install(TARGETS ${tool} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tools)
    add_dependencies(vavu_installed ${tool})
  endif()
endforeach()

set(CPACK_PACKAGE_NAME vavuvirarudo)
set(CPACK_PACKAGE_VENDOR "Vavuvirarudo developers")
set(CPACK_PACKAGE_CONTACT "Vavuvirarudo developers <games@vavuvirarudo.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Portrait 3D runner: mix animal parts onto your runner")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL game tools)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_GAME_PACKAGE_NAME vavuvirarudo)
set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME vavuvirarudo-tools)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://vavuvirarudo.org")
# Library dependencies are read off the binaries.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The fonts are opened by path and the GL drivers loaded at run time: no
# binary names them.
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS "fonts-dejavu-core | fonts-noto-core, libgl1-mesa-dri | libgl1")
set(CPACK_DEBIAN_GAME_PACKAGE_RECOMMENDS "fonts-noto-core, fonts-noto-cjk, fonts-thai-tlwg")
set(CPACK_DEBIAN_GAME_DESCRIPTION
    "Portrait 3D runner\n Race four runners down a track; every door you pass swaps one animal body part\n (cheetah legs, eagle wings, rhino head, shark fin...) onto your runner.")
set(CPACK_DEBIAN_TOOLS_DESCRIPTION
    "Content tools of Vavuvirarudo Run\n Level layout, asset packing and the generators of the game's parts, sounds,\n icons and textures.")
set(CPACK_COMPONENT_GAME_DESCRIPTION "${CPACK_DEBIAN_GAME_DESCRIPTION}")
set(CPACK_COMPONENT_TOOLS_DESCRIPTION "${CPACK_DEBIAN_TOOLS_DESCRIPTION}")
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/packages)
include(CPack)
