# encoding_rs as a peer of icv_compare: the crate of this directory, a shared library with a C
# interface over encoding_rs, built twice (encoding_rs's default features, and
# fast-gb-hanzi-encode) offline with the machine's cargo from the crate sources that Debian's
# librust-encoding-rs-dev installs. Without cargo or those sources it is not built, and
# icv_compare notes that it is missing. Included from bench/CMakeLists.txt after icv_compare.
set(ICV_CARGO_REGISTRY /usr/share/cargo/registry
    CACHE PATH "Directory of crate sources that cargo builds the encoding_rs peer from")
find_program(ICV_CARGO cargo)
file(GLOB encoding_rs_crates "${ICV_CARGO_REGISTRY}/encoding_rs-*/Cargo.toml")
if(ICV_CARGO AND encoding_rs_crates)
  set(crate_dir "${CMAKE_CURRENT_BINARY_DIR}/encoding_rs")
  set(ENCODING_RS_PEER_SOURCE "${CMAKE_CURRENT_LIST_DIR}/peer.rs")
  configure_file("${CMAKE_CURRENT_LIST_DIR}/Cargo.toml.in" "${crate_dir}/Cargo.toml" @ONLY)
  # The default build, and the one with fast-gb-hanzi-encode, each in a cargo target directory of
  # its own.
  set(encoding_rs_library "${crate_dir}/target/release/libicv_bench_encoding_rs.so")
  set(encoding_rs_fast_library "${crate_dir}/target-fast-gb-hanzi/release/libicv_bench_encoding_rs.so")
  set(cargo_build "${ICV_CARGO}" build --release --offline --quiet
      --manifest-path "${crate_dir}/Cargo.toml"
      --config "source.crates-io.replace-with='installed'"
      --config "source.installed.directory='${ICV_CARGO_REGISTRY}'")
  add_custom_command(
    OUTPUT "${encoding_rs_library}"
    COMMAND ${cargo_build}
    DEPENDS "${ENCODING_RS_PEER_SOURCE}" "${crate_dir}/Cargo.toml"
    COMMENT "Building the encoding_rs peer with cargo"
    VERBATIM)
  add_custom_command(
    OUTPUT "${encoding_rs_fast_library}"
    COMMAND ${cargo_build} --features fast-gb-hanzi-encode
            --target-dir "${crate_dir}/target-fast-gb-hanzi"
    DEPENDS "${ENCODING_RS_PEER_SOURCE}" "${crate_dir}/Cargo.toml"
    COMMENT "Building the encoding_rs peer with fast-gb-hanzi-encode with cargo"
    VERBATIM)
  add_custom_target(icv_bench_encoding_rs DEPENDS "${encoding_rs_library}"
                                                  "${encoding_rs_fast_library}")
  add_dependencies(icv_compare icv_bench_encoding_rs)
else()
  message(STATUS "encoding_rs peer not built: needs cargo and librust-encoding-rs-dev's sources "
                 "in ${ICV_CARGO_REGISTRY}")
  set(encoding_rs_library "")
  set(encoding_rs_fast_library "")
endif()
target_compile_definitions(icv_compare PRIVATE
  ICV_BENCH_ENCODING_RS_FILE="${encoding_rs_library}"
  ICV_BENCH_ENCODING_RS_FAST_FILE="${encoding_rs_fast_library}")
