# The installable package, included after the targets are made. Beside the targets' own install
# rules (bin/icv, lib/iconv, lib/gconv, include/icv), cmake --install lays out a CMake package
# (find_package(icv) gives the imported target icv::headers), a pkg-config file, the man page
# icv(1) and bash completion; cpack -G DEB makes a Debian package of the same tree.
include(CMakePackageConfigHelpers)

set(ICV_PACKAGING_DIR "${PROJECT_SOURCE_DIR}/packaging")
set(ICV_INSTALL_MODULE_DIR lib/iconv)
set(ICV_INSTALL_GCONV_DIR lib/gconv)
set(ICV_INSTALL_CMAKE_DIR lib/cmake/icv)

# Like the modules, the converter needs nothing at run time beyond libc: the C++ and compiler
# support libraries are linked into it.
target_link_options(icv PRIVATE -static-libstdc++ -static-libgcc)

set_target_properties(icv_headers PROPERTIES EXPORT_NAME headers)
install(EXPORT icv_targets NAMESPACE icv:: FILE icvTargets.cmake
        DESTINATION "${ICV_INSTALL_CMAKE_DIR}")
configure_package_config_file("${ICV_PACKAGING_DIR}/icvConfig.cmake.in"
  "${PROJECT_BINARY_DIR}/packaging/icvConfig.cmake"
  INSTALL_DESTINATION "${ICV_INSTALL_CMAKE_DIR}"
  PATH_VARS ICV_INSTALL_MODULE_DIR ICV_INSTALL_GCONV_DIR)
write_basic_package_version_file("${PROJECT_BINARY_DIR}/packaging/icvConfigVersion.cmake"
  VERSION "${PROJECT_VERSION}" COMPATIBILITY SameMinorVersion)
install(FILES "${PROJECT_BINARY_DIR}/packaging/icvConfig.cmake"
              "${PROJECT_BINARY_DIR}/packaging/icvConfigVersion.cmake"
        DESTINATION "${ICV_INSTALL_CMAKE_DIR}")

configure_file("${ICV_PACKAGING_DIR}/icv.pc.in" "${PROJECT_BINARY_DIR}/packaging/icv.pc" @ONLY)
install(FILES "${PROJECT_BINARY_DIR}/packaging/icv.pc" DESTINATION lib/pkgconfig)

install(FILES "${ICV_PACKAGING_DIR}/icv.1" DESTINATION share/man/man1)
install(FILES "${ICV_PACKAGING_DIR}/icv.bash-completion"
        DESTINATION share/bash-completion/completions RENAME icv)

# The Debian package lays its files under the prefix the build was configured for, which is
# where the installed module looks for the transliteration library: configure with
# -DCMAKE_INSTALL_PREFIX=/usr for a package of the system.
set(CPACK_PACKAGE_NAME icv)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "GB18030 (2000 edition) and UTF-8 conversion modules, the icv converter and a glibc gconv module")
set(CPACK_PACKAGE_CONTACT "icv maintainers")
set(CPACK_PACKAGING_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
# dpkg-shlibdeps reads the libraries the binaries need: libc6 alone.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
