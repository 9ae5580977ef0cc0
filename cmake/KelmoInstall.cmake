# The installed layout of the suite and its Debian package. Included last by the top-level CMakeLists.txt,
# so that every target of the chosen modules exists; a target that is not part of this build is skipped.
#
#   bin/                         programs and command-line tools
#   lib/kelmo/                   libnetpick.so.1
#   lib/kelmo/plugins/           directory plug-ins
#   share/kelmo/                 sounds, examples, licence and readme
#   share/applications/          desktop entries;  share/icons/hicolor/scalable/apps/  their icons
#   share/mime/packages/         the menu-file MIME type
#   etc/xdg/autostart/           postvak at log-in (/etc/xdg/autostart for the /usr prefix)
#
# Programs find their libraries and data relative to their own executable (gui/SuitePaths.h), so the
# layout needs no environment variable. docs/install.md describes it for maintainers.

include(GNUInstallDirs)

set(KELMO_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
# lib/kelmo as the programs look for it (gui/SuitePaths.h), not the multiarch lib/<triplet>/ of GNUInstallDirs.
set(KELMO_LIBDIR lib/kelmo)
set(KELMO_DATADIR ${CMAKE_INSTALL_DATADIR}/kelmo)

# --- Programs and tools -------------------------------------------------------------------------------
# The installer is kelmo-install: a plain "install" would collide with the system's own install(1).
set(kelmo_programs tavolo ortconf telark postvak kelmo-install)
set(kelmo_tools mnutool nwemu telsim telark-cli screendump crtview cfgtool)
foreach(program IN LISTS kelmo_programs kelmo_tools)
    if(TARGET ${program})
        # Shared libraries of the suite live in lib/kelmo; system libraries need no run path.
        set_target_properties(${program} PROPERTIES INSTALL_RPATH "$ORIGIN/../${KELMO_LIBDIR}")
        install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT programs)
    endif()
endforeach()

# --- netpick ------------------------------------------------------------------------------------------
if(TARGET netpick)
    set_target_properties(netpick PROPERTIES INSTALL_RPATH "$ORIGIN")
    # Loaded by absolute path only: the versioned file, no development link.
    install(TARGETS netpick LIBRARY DESTINATION ${KELMO_LIBDIR} NAMELINK_SKIP COMPONENT programs)
endif()

# --- Directory plug-ins -------------------------------------------------------------------------------
# A plug-in is a shared or module library defined under plugins/, or any target a module adds to the
# global property KELMO_PLUGINS. In the build tree they land in bin/plugins/, beside the programs.
function(kelmo_collect_library_targets dir out)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    set(found)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(type STREQUAL "SHARED_LIBRARY" OR type STREQUAL "MODULE_LIBRARY")
            list(APPEND found ${target})
        endif()
    endforeach()
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(sub IN LISTS subdirs)
        kelmo_collect_library_targets(${sub} sub_found)
        list(APPEND found ${sub_found})
    endforeach()
    set(${out} ${found} PARENT_SCOPE)
endfunction()

set(kelmo_plugins)
if("plugins" IN_LIST KELMO_MODULES AND EXISTS ${PROJECT_SOURCE_DIR}/plugins/CMakeLists.txt)
    kelmo_collect_library_targets(${PROJECT_SOURCE_DIR}/plugins kelmo_plugins)
endif()
get_property(kelmo_declared_plugins GLOBAL PROPERTY KELMO_PLUGINS)
foreach(plugin IN LISTS kelmo_declared_plugins)
    if(TARGET ${plugin})
        list(APPEND kelmo_plugins ${plugin})
    endif()
endforeach()
list(REMOVE_DUPLICATES kelmo_plugins)
foreach(plugin IN LISTS kelmo_plugins)
    get_target_property(output_dir ${plugin} LIBRARY_OUTPUT_DIRECTORY)
    if(NOT output_dir OR output_dir STREQUAL "${CMAKE_LIBRARY_OUTPUT_DIRECTORY}")
        set_target_properties(${plugin} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin/plugins)
    endif()
    set_target_properties(${plugin} PROPERTIES INSTALL_RPATH "$ORIGIN/..")
    install(TARGETS ${plugin} LIBRARY DESTINATION ${KELMO_LIBDIR}/plugins NAMELINK_SKIP COMPONENT programs)
endforeach()

# --- Shared data --------------------------------------------------------------------------------------
install(FILES ${KELMO_PACKAGING_DIR}/Licence.PL ${KELMO_PACKAGING_DIR}/Readme.PL ${PROJECT_SOURCE_DIR}/README.md
        DESTINATION ${KELMO_DATADIR} COMPONENT programs)
install(FILES ${PROJECT_SOURCE_DIR}/examples/VELDAR.MNU ${PROJECT_SOURCE_DIR}/examples/VELDAR.TXT
              ${PROJECT_SOURCE_DIR}/examples/VELDAR.INI ${PROJECT_SOURCE_DIR}/examples/BIND.DAT
              ${PROJECT_SOURCE_DIR}/examples/README.md
        DESTINATION ${KELMO_DATADIR}/examples COMPONENT programs)
# Sounds: whatever wave files the suite's folders keep in a sounds/ folder of their own.
file(GLOB kelmo_sounds ${PROJECT_SOURCE_DIR}/*/sounds/*.wav ${KELMO_PACKAGING_DIR}/sounds/*.wav)
if(kelmo_sounds)
    install(FILES ${kelmo_sounds} DESTINATION ${KELMO_DATADIR}/sounds COMPONENT programs)
endif()

# --- Desktop integration ------------------------------------------------------------------------------
# Only the entries of programs that this build makes.
foreach(program IN ITEMS tavolo ortconf telark postvak kelmo-install)
    if(TARGET ${program})
        string(REGEX REPLACE "^kelmo-" "" entry ${program})
        install(FILES ${KELMO_PACKAGING_DIR}/applications/kelmo-${entry}.desktop
                DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT programs)
        install(FILES ${KELMO_PACKAGING_DIR}/icons/kelmo-${entry}.svg
                DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT programs)
    endif()
endforeach()
if(TARGET tavolo)
    install(FILES ${KELMO_PACKAGING_DIR}/mime/kelmo-menu.xml
            DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages COMPONENT programs)
    install(FILES ${KELMO_PACKAGING_DIR}/icons/application-x-kelmo-menu.svg
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/mimetypes COMPONENT programs)
endif()
if(TARGET postvak)
    # The system-wide autostart folder is /etc/xdg, not /usr/etc/xdg.
    if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
        set(kelmo_autostart_dir /etc/xdg/autostart)
    else()
        set(kelmo_autostart_dir ${CMAKE_INSTALL_SYSCONFDIR}/xdg/autostart)
    endif()
    install(FILES ${KELMO_PACKAGING_DIR}/autostart/kelmo-postvak-autostart.desktop
            DESTINATION ${kelmo_autostart_dir} COMPONENT programs)
endif()

# --- Debian package -----------------------------------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kelmo)
set(CPACK_PACKAGE_VENDOR "Kelmo")
set(CPACK_PACKAGE_CONTACT "Kelmo <kelmo@localhost>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Menu editor, configuration and remote terminal for VELDAR stations")
set(CPACK_PACKAGE_DESCRIPTION
    "The workstation side of a menu and workstation-management system for NetWare networks: the menu editor \
tavolo, the configuration program ortconf, the remote terminal telark, the mail notifier postvak, the installer \
and their command-line tools.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the binaries link come from dpkg-shlibdeps; what Qt loads at run time is named here:
# the window-system plug-ins and the Polish standard-button texts.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n")
# The MIME, desktop and icon caches are refreshed by those packages' own dpkg triggers.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "shared-mime-info, desktop-file-utils, hicolor-icon-theme")
include(CPack)
