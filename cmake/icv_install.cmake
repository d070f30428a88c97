# What the build does so that its files can be installed under any prefix: included before the
# targets are made.

# Paths of the source and build trees never reach a compiled file: __FILE__ in assertion messages
# and the paths of debug information are relative to the top of the tree.
add_compile_options("-ffile-prefix-map=${PROJECT_BINARY_DIR}/=" "-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=")
# A header reached through a layer's include directory (icv_layer_include_directory) has the path
# of the source tree too: these come last, so that they win over the build tree's.
foreach(layer IN LISTS ICV_LAYERS)
  add_compile_options("-ffile-prefix-map=${ICV_LAYER_${layer}}/=")
endforeach()

# Where the installed module looks for the transliteration library: by default in its own
# directory (where cmake --install and the package put the library, under whatever prefix), and
# where there is none at ICV_TRANSLIT_SYSTEM_PATH, the library's place on the system. A path given
# in ICV_TRANSLIT_PATH is the only place looked at instead.
set(ICV_TRANSLIT_SYSTEM_PATH "/usr/lib/iconv/cjkv_translit.so.1")
set(ICV_TRANSLIT_PATH "" CACHE STRING
    "Path from which the installed module loads the transliteration library (empty: beside the module, else ${ICV_TRANSLIT_SYSTEM_PATH})")

# Install rules fall into two components, which the Debian packages follow: the programs, modules
# and their documentation ("runtime", the default of every install rule) and what building against
# them needs ("dev": the headers, the pkg-config file and the CMake package), which names its
# component itself.
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME runtime)
# CMAKE_INSTALL_LIBDIR (lib, or Debian's multiarch lib/<triplet> under the prefix /usr) is where
# the pkg-config file and the CMake package go.
include(GNUInstallDirs)
