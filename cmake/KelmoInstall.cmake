# The installed layout of the suite and its Debian package. Included last by the top-level CMakeLists.txt,
# so that every target of the chosen modules exists; a target that is not part of this build is skipped.
#
#   bin/                                   programs and command-line tools
#   lib/kelmo/                             libkelmo-netware.so.1 (the client API), libnetpick.so.1
#   lib/kelmo/plugins/                     directory plug-ins
#   share/kelmo/                           NEWMAIL.WAV, examples/, licence and readme
#   share/applications/                    desktop entries;  share/icons/hicolor/scalable/  their icons
#   share/mime/packages/                   the menu-file MIME type
#   share/man/man1/                        a manual page per program
#   share/doc/kelmo/                       README.md, examples/README.md; copyright, changelog (the Debian package)
#
# Nothing starts at log-in by itself: postvak's own setting puts it into the user's autostart folder.
#
# The build tree has the same layout: the data below is copied there as it is built, so that the programs
# (and kelmo-install, which installs from the tree it runs in) find everything in either. The installer's own
# list of the suite's files is install/engine/SuitePlan.cpp; the installed-tree test checks that both agree.
# docs/install.md describes the layout for maintainers.

include(GNUInstallDirs)

set(KELMO_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
# KELMO_LIBDIR (lib/kelmo, as the programs look for it in gui/SuitePaths.h, not the multiarch lib/<triplet>/ of
# GNUInstallDirs) and KELMO_DATADIR come from the top level, which gives the build tree the same layout. Every
# target's run path was set when it was made ($ORIGIN-relative), so installing rewrites none.

# kelmo_data(DESTINATION <folder below the prefix> FILES <files>...): data installed into the folder and copied
# to the same folder of the build tree.
function(kelmo_data)
    cmake_parse_arguments(DATA "" "DESTINATION" "FILES" ${ARGN})
    foreach(file IN LISTS DATA_FILES)
        get_filename_component(name ${file} NAME)
        set(copy ${CMAKE_BINARY_DIR}/${DATA_DESTINATION}/${name})
        add_custom_command(OUTPUT ${copy} COMMAND ${CMAKE_COMMAND} -E copy_if_different ${file} ${copy}
                           DEPENDS ${file} VERBATIM)
        set_property(GLOBAL APPEND PROPERTY KELMO_BUILD_TREE_DATA ${copy})
    endforeach()
    install(FILES ${DATA_FILES} DESTINATION ${DATA_DESTINATION} COMPONENT programs)
endfunction()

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
# Private to the suite: loaded by the programs' run path (the client API) or by absolute path (netpick), so
# only the versioned files, no development links, no ldconfig.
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
# The notifier's chime (share/kelmo/NEWMAIL.WAV) is made and installed by mailnotify/postvak. The licence and
# readme are the wizard's pages (data); the project's and the examples' descriptions are documentation, in
# share/doc/kelmo, named after the package.
set(kelmo_docdir ${CMAKE_INSTALL_DATAROOTDIR}/doc/kelmo)
kelmo_data(DESTINATION ${KELMO_DATADIR} FILES ${KELMO_PACKAGING_DIR}/Licence.PL ${KELMO_PACKAGING_DIR}/Readme.PL)
kelmo_data(DESTINATION ${KELMO_DATADIR}/examples
           FILES ${PROJECT_SOURCE_DIR}/examples/VELDAR.MNU ${PROJECT_SOURCE_DIR}/examples/VELDAR.TXT
                 ${PROJECT_SOURCE_DIR}/examples/VELDAR.INI ${PROJECT_SOURCE_DIR}/examples/BIND.DAT)
kelmo_data(DESTINATION ${kelmo_docdir} FILES ${PROJECT_SOURCE_DIR}/README.md)
kelmo_data(DESTINATION ${kelmo_docdir}/examples FILES ${PROJECT_SOURCE_DIR}/examples/README.md)

# --- Desktop integration ------------------------------------------------------------------------------
# Only the entries of programs that this build makes.
foreach(program IN ITEMS tavolo ortconf telark postvak kelmo-install)
    if(TARGET ${program})
        string(REGEX REPLACE "^kelmo-" "" entry ${program})
        kelmo_data(DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
                   FILES ${KELMO_PACKAGING_DIR}/applications/kelmo-${entry}.desktop)
        kelmo_data(DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
                   FILES ${KELMO_PACKAGING_DIR}/icons/kelmo-${entry}.svg)
    endif()
endforeach()
if(TARGET tavolo)
    kelmo_data(DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages FILES ${KELMO_PACKAGING_DIR}/mime/kelmo-menu.xml)
    kelmo_data(DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/mimetypes
               FILES ${KELMO_PACKAGING_DIR}/icons/application-x-kelmo-menu.svg)
endif()

# --- Manual pages -------------------------------------------------------------------------------------
# A page per program in bin/: made from the program's --help by help2man where that documents it, written by
# hand (docs/man/) for the windowed programs, whose options, files and environment --help cannot tell. Both
# are compressed into share/man/man1 of the build tree. What help2man cannot read from a tool's help alone
# comes from the tool as well (cmake/KelmoManPageInclude.cmake): nwemu's commands, one paragraph each, and
# mnutool's options of each command.
find_program(KELMO_HELP2MAN help2man)
find_program(KELMO_GZIP gzip)
set(kelmo_man_dir ${CMAKE_BINARY_DIR}/${CMAKE_INSTALL_MANDIR}/man1)
set(kelmo_generated_pages
    "kelmo-install|install and remove the Kelmo suite, with a wizard or unattended"
    "mnutool|inspect, convert and check VELDAR menu files"
    "cfgtool|read and change the VELDAR shell configuration files of a server"
    "nwemu|create and run the emulated NetWare network of the Kelmo suite"
    "telsim|simulate the Kelmo server module for the remote terminal"
    "telark-cli|the Kelmo remote terminal on the command line"
    "screendump|decode a recorded stream of VELDAR screen packets"
    "crtview|show a recorded stream of VELDAR screen packets in a window")
set(kelmo_written_pages tavolo ortconf telark postvak)
# Tools whose page takes an include made from their help: tool|mode of KelmoManPageInclude.cmake.
set(kelmo_page_includes "nwemu|commands" "mnutool|subcommands")
set(kelmo_pages)
if(KELMO_GZIP)
    foreach(page IN LISTS kelmo_generated_pages)
        string(REPLACE "|" ";" page "${page}")
        list(GET page 0 program)
        list(GET page 1 summary)
        if(NOT TARGET ${program})
            continue()
        endif()
        if(NOT KELMO_HELP2MAN)
            message(WARNING "help2man is missing: no manual page for ${program} (scripts/install-deps installs it)")
            continue()
        endif()
        set(page_file ${kelmo_man_dir}/${program}.1.gz)
        set(include_commands)
        set(include_options)
        foreach(entry IN LISTS kelmo_page_includes)
            string(REPLACE "|" ";" entry "${entry}")
            list(GET entry 0 included)
            list(GET entry 1 mode)
            if(included STREQUAL program)
                set(include_file ${CMAKE_BINARY_DIR}/man-includes/${program}.h2m)
                set(include_commands
                    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man-includes
                    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${program}> -DMODE=${mode}
                            -DOUTPUT=${include_file} -P ${PROJECT_SOURCE_DIR}/cmake/KelmoManPageInclude.cmake)
                set(include_options --include=${include_file})
            endif()
        endforeach()
        add_custom_command(OUTPUT ${page_file}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${kelmo_man_dir}
            ${include_commands}
            COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen
                    ${KELMO_HELP2MAN} --no-info --no-discard-stderr --section=1 --source=Kelmo
                    "--name=${summary}" ${include_options} --output=${kelmo_man_dir}/${program}.1
                    $<TARGET_FILE:${program}>
            COMMAND ${KELMO_GZIP} -9nf ${kelmo_man_dir}/${program}.1
            DEPENDS ${program} ${PROJECT_SOURCE_DIR}/cmake/KelmoManPageInclude.cmake VERBATIM)
        list(APPEND kelmo_pages ${page_file})
    endforeach()
    foreach(program IN LISTS kelmo_written_pages)
        if(NOT TARGET ${program})
            continue()
        endif()
        set(page_file ${kelmo_man_dir}/${program}.1.gz)
        add_custom_command(OUTPUT ${page_file}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${kelmo_man_dir}
            COMMAND ${KELMO_GZIP} -9n -c ${PROJECT_SOURCE_DIR}/docs/man/${program}.1 > ${page_file}
            DEPENDS ${PROJECT_SOURCE_DIR}/docs/man/${program}.1)
        list(APPEND kelmo_pages ${page_file})
    endforeach()
    install(FILES ${kelmo_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT programs)
else()
    message(WARNING "gzip is missing: no manual pages")
endif()

add_custom_target(kelmo_manual_pages ALL DEPENDS ${kelmo_pages})

# The data above in the build tree, made with the programs.
get_property(kelmo_build_tree_data GLOBAL PROPERTY KELMO_BUILD_TREE_DATA)
add_custom_target(kelmo_build_tree_data ALL DEPENDS ${kelmo_build_tree_data})
if(TARGET kelmo-install)
    # The wizard shows the licence and readme, and installs from the tree it runs in.
    add_dependencies(kelmo-install kelmo_build_tree_data)
endif()

# --- Debian package -----------------------------------------------------------------------------------
# What Debian asks of a package beyond its files: the copyright and the changelog in share/doc/kelmo, and
# maintainer scripts without ldconfig: the suite's libraries are private (lib/kelmo, found by run path). The
# package starts nothing at log-in and installs no configuration files.
set(KELMO_MAINTAINER "Kelmo Maintainers <maintainers@kelmo.example.org>"
    CACHE STRING "The Debian package's maintainer: name and address")
set(kelmo_debian_dir ${CMAKE_BINARY_DIR}/debian)
string(TIMESTAMP kelmo_changelog_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(${KELMO_PACKAGING_DIR}/debian/changelog.in ${kelmo_debian_dir}/changelog @ONLY)
if(KELMO_GZIP)
    add_custom_command(OUTPUT ${kelmo_debian_dir}/changelog.gz
                       COMMAND ${KELMO_GZIP} -9n -c ${kelmo_debian_dir}/changelog > ${kelmo_debian_dir}/changelog.gz
                       DEPENDS ${kelmo_debian_dir}/changelog)
    add_custom_target(kelmo_debian_changelog ALL DEPENDS ${kelmo_debian_dir}/changelog.gz)
    install(FILES ${kelmo_debian_dir}/changelog.gz DESTINATION ${kelmo_docdir} COMPONENT programs)
endif()
install(FILES ${KELMO_PACKAGING_DIR}/debian/copyright DESTINATION ${kelmo_docdir} COMPONENT programs)
# What lintian reports of the package that is so on purpose, each with its reason.
install(FILES ${KELMO_PACKAGING_DIR}/debian/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
        RENAME kelmo COMPONENT programs)
# A stripped installation (the package's, `cmake --install --strip`) also loses the compilers' .comment and .note
# sections, as Debian's own packaging tools strip them.
if(CMAKE_STRIP)
    install(CODE "
        if(CMAKE_INSTALL_DO_STRIP)
            file(GLOB_RECURSE kelmo_stripped LIST_DIRECTORIES false
                 \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/*\"
                 \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${KELMO_LIBDIR}/*\")
            foreach(kelmo_file IN LISTS kelmo_stripped)
                if(NOT IS_SYMLINK \"\${kelmo_file}\")
                    file(READ \"\${kelmo_file}\" kelmo_magic LIMIT 4 HEX)
                    if(kelmo_magic STREQUAL \"7f454c46\")
                        execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                                                \"\${kelmo_file}\")
                    endif()
                endif()
            endforeach()
        endif()" COMPONENT programs)
endif()
set(kelmo_control_extra ${KELMO_PACKAGING_DIR}/debian/postinst ${KELMO_PACKAGING_DIR}/debian/postrm)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kelmo)
set(CPACK_PACKAGE_VENDOR "Kelmo")
set(CPACK_PACKAGE_CONTACT "${KELMO_MAINTAINER}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "menu editor, configuration and remote terminal for VELDAR stations")
# The long description in lines of at most 80 characters, as Debian shows it.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
       "The workstation side of a menu and workstation-management system for NetWare"
       "networks whose users work at DOS stations under the VELDAR menu shell: the"
       "menu editor tavolo, the configuration program ortconf, the remote terminal"
       "telark, the mail notifier postvak, the installer kelmo-install and their"
       "command-line tools. An emulated NetWare network stands in for the servers.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${kelmo_control_extra})
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The libraries the binaries link come from dpkg-shlibdeps, which finds the suite's private client library in
# the package's own lib/kelmo; what Qt loads at run time is named here: the Polish standard-button texts. The
# X11 and offscreen window-system plug-ins come with libqt6gui6 itself.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/${KELMO_LIBDIR})
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n")
# The MIME, desktop and icon caches are refreshed by those packages' own dpkg triggers.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "shared-mime-info, desktop-file-utils, hicolor-icon-theme")
include(CPack)
