# The installable package, included after the targets are made. Beside the targets' own install
# rules (bin/icv, lib/iconv, lib/gconv, include/icv), cmake --install lays out a CMake package
# (find_package(icv) gives the imported target icv::headers), a pkg-config file, the man page
# icv(1) and bash completion; cpack -G DEB makes two Debian packages of the same tree, icv (the
# component "runtime") and icv-dev (the component "dev").
include(CMakePackageConfigHelpers)

set(ICV_PACKAGING_DIR "${PROJECT_SOURCE_DIR}/packaging")
set(ICV_INSTALL_MODULE_DIR lib/iconv)
set(ICV_INSTALL_GCONV_DIR lib/gconv)
set(ICV_INSTALL_CMAKE_DIR "${CMAKE_INSTALL_LIBDIR}/cmake/icv")
set(ICV_INSTALL_PKGCONFIG_DIR "${CMAKE_INSTALL_LIBDIR}/pkgconfig")

# Like the modules, the converter needs nothing at run time beyond libc: the C++ and compiler
# support libraries are linked into it.
target_link_options(icv PRIVATE -static-libstdc++ -static-libgcc)

set_target_properties(icv_headers PROPERTIES EXPORT_NAME headers)
install(EXPORT icv_targets NAMESPACE icv:: FILE icvTargets.cmake
        DESTINATION "${ICV_INSTALL_CMAKE_DIR}" COMPONENT dev)
configure_package_config_file("${ICV_PACKAGING_DIR}/icvConfig.cmake.in"
  "${PROJECT_BINARY_DIR}/packaging/icvConfig.cmake"
  INSTALL_DESTINATION "${ICV_INSTALL_CMAKE_DIR}"
  PATH_VARS ICV_INSTALL_MODULE_DIR ICV_INSTALL_GCONV_DIR)
write_basic_package_version_file("${PROJECT_BINARY_DIR}/packaging/icvConfigVersion.cmake"
  VERSION "${PROJECT_VERSION}" COMPATIBILITY SameMinorVersion)
install(FILES "${PROJECT_BINARY_DIR}/packaging/icvConfig.cmake"
              "${PROJECT_BINARY_DIR}/packaging/icvConfigVersion.cmake"
        DESTINATION "${ICV_INSTALL_CMAKE_DIR}" COMPONENT dev)

# icv_install_for_prefix(<file> <destination> <component> <before> <after>) installs a file that
# names the configured prefix as "<before>PREFIX<after>" and writes the prefix of the install into
# the installed copy instead, so that an install under another prefix (cmake --install --prefix)
# names where it lies. <before> and <after> are as a CMake string in install(CODE) reads them.
function(icv_install_for_prefix file destination component before after)
  get_filename_component(name "${file}" NAME)
  install(FILES "${file}" DESTINATION "${destination}" COMPONENT ${component})
  install(CODE "
    set(installed \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${destination}/${name}\")
    file(READ \"\${installed}\" text)
    string(REPLACE \"${before}${CMAKE_INSTALL_PREFIX}${after}\"
           \"${before}\${CMAKE_INSTALL_PREFIX}${after}\" text \"\${text}\")
    file(WRITE \"\${installed}\" \"\${text}\")
  " COMPONENT ${component})
endfunction()

# The pkg-config file names the prefix that it is installed under, so that its flags are plain
# paths (-I/usr/include).
set(ICV_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
configure_file("${ICV_PACKAGING_DIR}/icv.pc.in" "${PROJECT_BINARY_DIR}/packaging/icv.pc" @ONLY)
icv_install_for_prefix("${PROJECT_BINARY_DIR}/packaging/icv.pc" "${ICV_INSTALL_PKGCONFIG_DIR}" dev
                       "\\nprefix=" "\\n")

# The man page names the directories of the tree it is installed in (FILES), and bears the date of
# the changelog's latest entry, the release that it describes.
file(STRINGS "${ICV_PACKAGING_DIR}/debian/changelog" changelog_trailer
     REGEX "^ -- .*  [A-Z][a-z][a-z], [0-9]+ [A-Z][a-z][a-z] [0-9]+ " LIMIT_COUNT 1)
if(NOT changelog_trailer MATCHES ", ([0-9]+) ([A-Z][a-z][a-z]) ([0-9]+) ")
  message(FATAL_ERROR "packaging/debian/changelog has no dated entry")
endif()
set(ICV_MAN_DATE "${CMAKE_MATCH_1} ${CMAKE_MATCH_2} ${CMAKE_MATCH_3}")
set(ICV_MAN_PREFIX "${CMAKE_INSTALL_PREFIX}")
configure_file("${ICV_PACKAGING_DIR}/icv.1.in" "${PROJECT_BINARY_DIR}/packaging/icv.1" @ONLY)
icv_install_for_prefix("${PROJECT_BINARY_DIR}/packaging/icv.1" share/man/man1 runtime "" "/")

install(FILES "${ICV_PACKAGING_DIR}/icv.bash-completion"
        DESTINATION share/bash-completion/completions RENAME icv)

include(cmake/icv_debian_package.cmake)
