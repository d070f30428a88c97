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

# The pkg-config file names the prefix that it is installed under, so that its flags are plain
# paths (-I/usr/include): it is made for the configured prefix, and an install under another
# prefix (cmake --install --prefix) writes that prefix into the installed copy.
set(ICV_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
configure_file("${ICV_PACKAGING_DIR}/icv.pc.in" "${PROJECT_BINARY_DIR}/packaging/icv.pc" @ONLY)
install(FILES "${PROJECT_BINARY_DIR}/packaging/icv.pc" DESTINATION "${ICV_INSTALL_PKGCONFIG_DIR}"
        COMPONENT dev)
install(CODE "
  set(icv_pc \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${ICV_INSTALL_PKGCONFIG_DIR}/icv.pc\")
  file(READ \"\${icv_pc}\" icv_pc_text)
  string(REPLACE \"\\nprefix=${ICV_PC_PREFIX}\\n\" \"\\nprefix=\${CMAKE_INSTALL_PREFIX}\\n\"
         icv_pc_text \"\${icv_pc_text}\")
  file(WRITE \"\${icv_pc}\" \"\${icv_pc_text}\")
" COMPONENT dev)

install(FILES "${ICV_PACKAGING_DIR}/icv.1" DESTINATION share/man/man1)
install(FILES "${ICV_PACKAGING_DIR}/icv.bash-completion"
        DESTINATION share/bash-completion/completions RENAME icv)

include(cmake/icv_debian_package.cmake)
