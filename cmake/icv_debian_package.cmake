# The Debian packages that cpack -G DEB makes of the installed tree, one per install component:
# icv (the component "runtime": the converter, the modules, the gconv module, the manual page and
# bash completion) and icv-dev (the component "dev": the headers, the pkg-config file and the
# CMake package), which depends on icv of the same version. Included by cmake/icv_package.cmake.
#
# The packages lay their files under the prefix the build was configured for: configure with
# -DCMAKE_INSTALL_PREFIX=/usr for packages of the system. cpack installs each component into a
# staging directory of its own, which writes a manifest per component into the build tree but
# leaves the install_manifest.txt of cmake --install as it was; cmake/icv_debian_stage.cmake then
# adds what Debian wants in each package (copyright file, compressed changelog and manual page).

set(ICV_PACKAGE_MAINTAINER "${ICV_COPYRIGHT_HOLDER} <${ICV_BUG_REPORT_ADDRESS}>"
    CACHE STRING "Maintainer field of the Debian packages, as Name <address>")
if(NOT ICV_PACKAGE_MAINTAINER MATCHES "^[^<>,]*[^<>, ] <[^<>@ ]+@[^<>@ ]+>$")
  message(FATAL_ERROR
    "ICV_PACKAGE_MAINTAINER is \"${ICV_PACKAGE_MAINTAINER}\", not of the form Name <address>")
endif()

# The changelog's latest entry is the version being packaged.
set(ICV_DEBIAN_DIR "${ICV_PACKAGING_DIR}/debian")
file(STRINGS "${ICV_DEBIAN_DIR}/changelog" changelog_head LIMIT_COUNT 1)
string(REPLACE "." "\\." version_pattern "${PROJECT_VERSION}")
if(NOT changelog_head MATCHES "^icv \\(${version_pattern}\\) ")
  message(FATAL_ERROR "The latest entry of packaging/debian/changelog is not of version "
                      "${PROJECT_VERSION}: ${changelog_head}")
endif()

set(CPACK_PACKAGE_NAME icv)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "${ICV_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
# The staging directory is DESTDIR, so that the install sees the package's own prefix (the
# pkg-config file names it).
set(CPACK_SET_DESTDIR ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL runtime dev)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME icv)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION text)
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION
"GB18030 and UTF-8 conversion modules and the icv converter
Conversion between GB18030 (GB 18030-2000) and UTF-8:
 - GB18030%UTF-8.so and UTF-8%GB18030.so, and GB18030-2005%UTF-8.so,
   GB18030-2022%UTF-8.so and their reverses for the 2005 and 2022
   editions with every plane, conversion modules that any
   program loads from lib/iconv and drives through exported C entry points
   (_icv_open, _icv_iconv, _icv_iconvstr, ...), with a choice of what
   happens to input they cannot convert: stop, drop it, replace it with
   U+FFFD or write its bytes as visible hexadecimal escapes, and turn such
   escapes back into the bytes they name;
 - icv, a converter on the command line built on those modules, which
   reports where each illegal sequence is;
 - GB18030-2000.so, a gconv module that gives glibc's iconv(3) and
   iconv(1) the same conversions through GCONV_PATH;
 - cjkv_translit.so.1, a small transliteration library for the modules.
")

set(CPACK_DEBIAN_DEV_PACKAGE_NAME icv-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "icv (= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_DEV_DESCRIPTION
"GB18030 and UTF-8 conversion modules - development files
The public C headers of the GB18030 and UTF-8 conversion modules of the
package icv: the modules' entry points with their behaviour flags and
control requests, the conversion engine's exported interface, the exported
encoding descriptors and mapping tables, and GB18030's dense code.

A pkg-config file (icv) gives the headers' flags and the modules'
directories; a CMake package (find_package(icv)) gives the imported target
icv::headers and the same directories.
")

set(CPACK_PRE_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/cmake/icv_debian_stage.cmake")
set(CPACK_ICV_DEBIAN_DIR "${ICV_DEBIAN_DIR}")
set(CPACK_ICV_OBJCOPY "${CMAKE_OBJCOPY}")
include(CPack)
