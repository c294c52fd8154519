# The portable Windows folder: quorvane.exe, exactly the DLLs it and its Qt
# plugins load (found by reading their imports, not by a list), the plugins,
# and the licence texts of everything shipped. tools/windows/build installs
# it, zips it and wraps it in an installer.

install(TARGETS quorvane RUNTIME DESTINATION .)

# Qt's plugins: the Windows platform, the native style and the SQLite
# driver the journal is kept with (SQLite itself is inside it).
get_target_property(qt_core_dll Qt6::Core IMPORTED_LOCATION_RELEASE)
get_filename_component(qt_bin ${qt_core_dll} DIRECTORY)
get_filename_component(qt_prefix ${qt_bin} DIRECTORY)
set(QUORVANE_QT_PLUGINS
    ${qt_prefix}/plugins/platforms/qwindows.dll
    ${qt_prefix}/plugins/styles/qwindowsvistastyle.dll
    ${qt_prefix}/plugins/sqldrivers/qsqlite.dll)
install(FILES ${qt_prefix}/plugins/platforms/qwindows.dll DESTINATION platforms)
install(FILES ${qt_prefix}/plugins/styles/qwindowsvistastyle.dll DESTINATION styles)
install(FILES ${qt_prefix}/plugins/sqldrivers/qsqlite.dll DESTINATION sqldrivers)

# Where the DLLs come from: Qt, libjpeg-turbo and the MinGW-w64 runtime.
get_target_property(jpeg_library JPEG::JPEG IMPORTED_LOCATION_RELEASE)
if(NOT jpeg_library)
    set(jpeg_library ${JPEG_LIBRARY})
endif()
get_filename_component(jpeg_prefix ${jpeg_library} DIRECTORY)
get_filename_component(jpeg_prefix ${jpeg_prefix} DIRECTORY)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++-6.dll
    OUTPUT_VARIABLE stdcxx_dll OUTPUT_STRIP_TRAILING_WHITESPACE)
get_filename_component(gcc_runtime ${stdcxx_dll} DIRECTORY)
set(QUORVANE_DLL_DIRS ${qt_bin} ${jpeg_prefix}/bin ${gcc_runtime} /usr/x86_64-w64-mingw32/lib)

# CMake looks Windows DLLs up by their lower-case names, as Windows would; on
# Linux's case-sensitive disks Qt6Core.dll is then not found. So the look-up
# goes through a folder of lower-case links, and the real files are installed.
set(dll_links ${CMAKE_BINARY_DIR}/dll-links)
install(CODE "
    file(REMOVE_RECURSE ${dll_links})
    file(MAKE_DIRECTORY ${dll_links})
    foreach(dir ${QUORVANE_DLL_DIRS})
        file(GLOB dlls \${dir}/*.dll)
        foreach(dll \${dlls})
            get_filename_component(name \${dll} NAME)
            string(TOLOWER \${name} lower)
            if(NOT EXISTS ${dll_links}/\${lower})
                file(CREATE_LINK \${dll} ${dll_links}/\${lower} SYMBOLIC)
            endif()
        endforeach()
    endforeach()
    set(CMAKE_GET_RUNTIME_DEPENDENCIES_PLATFORM windows+pe)
    set(CMAKE_GET_RUNTIME_DEPENDENCIES_TOOL objdump)
    set(CMAKE_GET_RUNTIME_DEPENDENCIES_COMMAND x86_64-w64-mingw32-objdump)
    file(GET_RUNTIME_DEPENDENCIES
        EXECUTABLES \$<TARGET_FILE:quorvane>
        LIBRARIES ${QUORVANE_QT_PLUGINS}
        DIRECTORIES ${dll_links}
        RESOLVED_DEPENDENCIES_VAR found
        UNRESOLVED_DEPENDENCIES_VAR system
        PRE_EXCLUDE_REGEXES \"^api-ms-\" \"^ext-ms-\"
        POST_EXCLUDE_REGEXES \"[Ss]ystem32\")
    foreach(link \${found})
        file(REAL_PATH \${link} dll)
        file(INSTALL \${dll} DESTINATION \${CMAKE_INSTALL_PREFIX})
    endforeach()
    message(STATUS \"Left to Windows: \${system}\")
")

# The licences of what the folder holds, put together from the texts Debian
# ships with the sources each part was built from.
execute_process(COMMAND dpkg-query -W -f=\${Version} qt6-base-dev
    OUTPUT_VARIABLE qt_debian_version)
set(licences ${CMAKE_BINARY_DIR}/licences)
file(READ /usr/share/common-licenses/LGPL-3 lgpl3)
file(READ /usr/share/common-licenses/GPL-3 gpl3)
file(WRITE ${licences}/Qt.txt
"Qt ${Qt6_VERSION} (Qt6Core, Qt6Gui, Qt6Widgets, Qt6Concurrent, Qt6Sql and the platform,
style and SQLite driver plugins) is used under the GNU Lesser General Public License version 3,
below, followed by the GNU General Public License version 3 that it builds on.
You may replace these DLLs with your own build of Qt.

Where its source is: this build was made from Debian's qt6-base source package,
version ${qt_debian_version} (on Debian 12: apt-get source qt6-base=${qt_debian_version}),
which is Qt's own qtbase ${Qt6_VERSION} source (https://download.qt.io/archive/qt/).

${lgpl3}

${gpl3}")
file(READ /usr/share/doc/libjpeg62-turbo/copyright jpeg_copyright)
file(WRITE ${licences}/libjpeg-turbo.txt
"libjpeg-turbo (libjpeg-62.dll), built from Debian's libjpeg-turbo source package.
This software is based in part on the work of the Independent JPEG Group.

${jpeg_copyright}")
file(READ /usr/share/doc/gcc-mingw-w64-x86-64-posix-runtime/copyright gcc_copyright)
file(READ /usr/share/doc/mingw-w64-x86-64-dev/copyright mingw_copyright)
file(WRITE ${licences}/MinGW-w64-runtime.txt
"The GCC runtime (libstdc++-6.dll, libgcc_s_seh-1.dll) is used under the GNU
General Public License version 3 with the GCC Runtime Library Exception; the
MinGW-w64 runtime (libwinpthread-1.dll) under its own permissive licence. Both
texts follow, as Debian ships them.

${gcc_copyright}

${mingw_copyright}")

execute_process(COMMAND dpkg-query -W -f=\${Version} libsqlite3-dev
    OUTPUT_VARIABLE sqlite_debian_version)
file(READ /usr/share/doc/libsqlite3-0/copyright sqlite_copyright)
file(WRITE ${licences}/SQLite.txt
"SQLite (inside sqldrivers/qsqlite.dll), built from Debian's sqlite3 source package,
version ${sqlite_debian_version}. SQLite is in the public domain; Debian's notes follow.

${sqlite_copyright}")

include(${PROJECT_SOURCE_DIR}/cmake/MbedTlsLicence.cmake)
quorvane_write_mbedtls_licence(${licences}/Mbed-TLS.txt quorvane.exe)

install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)
install(FILES ${licences}/Qt.txt ${licences}/libjpeg-turbo.txt ${licences}/MinGW-w64-runtime.txt
    ${licences}/Mbed-TLS.txt ${licences}/SQLite.txt DESTINATION licences)
