# Run by cpack (CPACK_PRE_BUILD_SCRIPTS) after it has installed each component into a staging
# directory of its own and before it packs them: what Debian's packaging helpers do to a package's
# tree, for every Debian package of cmake/icv_debian_package.cmake.
#
# - ELF files lose the sections that only name the tools that made them (.comment, .note), as
#   dh_strip removes them; cpack has stripped their symbols already;
# - manual pages are compressed with gzip -9n (no name, no time stamp), as dh_compress does;
# - /usr/share/doc/<package> gets the machine-readable copyright file and the changelog, compressed;
# - a package with ELF files depends on the libraries that dpkg-shlibdeps finds they need.
# Nothing here calls ldconfig, nor do the packages have maintainer scripts that would: their shared
# objects lie in directories of their own, outside the linker's search path.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()

find_program(icv_gzip gzip REQUIRED)
find_program(icv_dpkg_shlibdeps dpkg-shlibdeps REQUIRED)

# gzip -9n FILE, leaving FILE.gz.
function(icv_compress file)
  execute_process(COMMAND "${icv_gzip}" -9nf "${file}" COMMAND_ERROR_IS_FATAL ANY)
endfunction()

function(icv_is_elf file result)
  file(READ "${file}" magic LIMIT 4 HEX)
  if(magic STREQUAL "7f454c46")
    set(${result} TRUE PARENT_SCOPE)
  else()
    set(${result} FALSE PARENT_SCOPE)
  endif()
endfunction()

# Adds the libraries that the ELF files (relative to the staging directory ROOT) need to the
# package's Depends, as Debian writes it (libc6 (>= 2.34)), after any dependency that the package
# names already. dpkg-shlibdeps reads debian/control of its working directory, which need only
# exist.
function(icv_add_shared_library_depends component root elf_files)
  file(MAKE_DIRECTORY "${root}/debian")
  file(TOUCH "${root}/debian/control")
  execute_process(COMMAND "${icv_dpkg_shlibdeps}" -O ${elf_files}
    WORKING_DIRECTORY "${root}" OUTPUT_VARIABLE substvars ERROR_VARIABLE messages
    RESULT_VARIABLE status)
  file(REMOVE_RECURSE "${root}/debian")
  if(NOT status EQUAL 0 OR NOT substvars MATCHES "shlibs:Depends=([^\n]+)")
    message(FATAL_ERROR "dpkg-shlibdeps ${elf_files}: ${messages}")
  endif()
  set(depends_var "CPACK_DEBIAN_${component}_PACKAGE_DEPENDS")
  if(${depends_var})
    set(${depends_var} "${${depends_var}}, ${CMAKE_MATCH_1}" PARENT_SCOPE)
  else()
    set(${depends_var} "${CMAKE_MATCH_1}" PARENT_SCOPE)
  endif()
endfunction()

set(icv_doc_permissions OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
set(icv_dir_permissions OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                        WORLD_READ WORLD_EXECUTE)

foreach(component_name IN LISTS CPACK_COMPONENTS_ALL)
  string(TOUPPER "${component_name}" component)
  set(package "${CPACK_DEBIAN_${component}_PACKAGE_NAME}")
  set(root "${CPACK_TEMPORARY_DIRECTORY}/${component_name}")
  set(prefix "${root}${CPACK_PACKAGING_INSTALL_PREFIX}")

  file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${root}" "${root}/*")
  set(elf_files "")
  foreach(file IN LISTS files)
    if(NOT IS_SYMLINK "${root}/${file}")
      icv_is_elf("${root}/${file}" elf)
      if(elf)
        execute_process(COMMAND "${CPACK_ICV_OBJCOPY}" --remove-section=.comment
                                --remove-section=.note "${root}/${file}" COMMAND_ERROR_IS_FATAL ANY)
        list(APPEND elf_files "${file}")
      endif()
    endif()
  endforeach()
  if(elf_files)
    icv_add_shared_library_depends("${component}" "${root}" "${elf_files}")
  endif()

  file(GLOB_RECURSE manual_pages LIST_DIRECTORIES false "${prefix}/share/man/*")
  list(FILTER manual_pages EXCLUDE REGEX "\\.gz$")
  foreach(page IN LISTS manual_pages)
    icv_compress("${page}")
  endforeach()

  set(doc "${root}/usr/share/doc/${package}")
  file(MAKE_DIRECTORY "${doc}")
  file(CHMOD "${root}/usr" "${root}/usr/share" "${root}/usr/share/doc" "${doc}"
       PERMISSIONS ${icv_dir_permissions})
  file(COPY_FILE "${CPACK_ICV_DEBIAN_DIR}/copyright" "${doc}/copyright")
  file(COPY_FILE "${CPACK_ICV_DEBIAN_DIR}/changelog" "${doc}/changelog")
  icv_compress("${doc}/changelog")
  file(CHMOD "${doc}/copyright" "${doc}/changelog.gz" PERMISSIONS ${icv_doc_permissions})
endforeach()
