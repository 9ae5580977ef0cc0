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
# KELMO_LIBDIR (lib/kelmo, as the programs look for it in gui/SuitePaths.h, not the multiarch lib/<triplet>/ of
# GNUInstallDirs) and KELMO_DATADIR come from the top level, which gives the build tree the same layout. Every
# target's run path was set when it was made ($ORIGIN-relative), so installing rewrites none.

# --- Programs and tools -------------------------------------------------------------------------------
# The installer is kelmo-install: a plain "install" would collide with the system's own install(1).
set(kelmo_programs tavolo ortconf telark postvak kelmo-install)
set(kelmo_tools mnutool nwemu telsim telark-cli screendump crtview cfgtool)
foreach(program IN LISTS kelmo_programs kelmo_tools)
    if(TARGET ${program})
        install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT programs)
    endif()
endforeach()

# --- The suite's shared libraries ---------------------------------------------------------------------
# Loaded by the programs' run path (the client API) or by absolute path (netpick): the versioned files, no
# development links.
foreach(library IN ITEMS kelmo_netware_api netpick)
    if(TARGET ${library})
        install(TARGETS ${library} LIBRARY DESTINATION ${KELMO_LIBDIR} NAMELINK_SKIP COMPONENT programs)
    endif()
endforeach()

# --- Directory plug-ins -------------------------------------------------------------------------------
foreach(plugin IN ITEMS ntusr nwusr)
    if(TARGET ${plugin})
        install(TARGETS ${plugin} LIBRARY DESTINATION ${KELMO_LIBDIR}/plugins NAMELINK_SKIP COMPONENT programs)
    endif()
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
