# GoogleTest for the test suite: the installed package, or, when ICV_GOOGLETEST_SOURCE_DIR names a
# GoogleTest source tree (Debian's googletest package installs one in /usr/src/googletest), built
# from that tree with the project's own compiler (it names its targets GTest::gtest and
# GTest::gtest_main as the package does). A cross build needs the second: the installed
# package holds libraries for the build machine only.
set(ICV_GOOGLETEST_SOURCE_DIR "" CACHE PATH "GoogleTest source tree to build instead of the installed package")
if(ICV_GOOGLETEST_SOURCE_DIR)
  set(BUILD_GMOCK OFF)
  set(INSTALL_GTEST OFF)
  add_subdirectory("${ICV_GOOGLETEST_SOURCE_DIR}" "${PROJECT_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL)
else()
  find_package(GTest REQUIRED)
endif()
include(GoogleTest)
