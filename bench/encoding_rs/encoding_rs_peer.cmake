# encoding_rs as a peer of icv_compare: the crate of this directory, a shared library with a C
# interface over encoding_rs, built offline with the machine's cargo from the crate sources that
# Debian's librust-encoding-rs-dev installs. Without cargo or those sources it is not built, and
# icv_compare notes that it is missing. Included from bench/CMakeLists.txt after icv_compare.
set(ICV_CARGO_REGISTRY /usr/share/cargo/registry
    CACHE PATH "Directory of crate sources that cargo builds the encoding_rs peer from")
find_program(ICV_CARGO cargo)
file(GLOB encoding_rs_crates "${ICV_CARGO_REGISTRY}/encoding_rs-*/Cargo.toml")
if(ICV_CARGO AND encoding_rs_crates)
  set(crate_dir "${CMAKE_CURRENT_BINARY_DIR}/encoding_rs")
  set(ENCODING_RS_PEER_SOURCE "${CMAKE_CURRENT_LIST_DIR}/peer.rs")
  configure_file("${CMAKE_CURRENT_LIST_DIR}/Cargo.toml.in" "${crate_dir}/Cargo.toml" @ONLY)
  set(encoding_rs_library "${crate_dir}/target/release/libicv_bench_encoding_rs.so")
  add_custom_command(
    OUTPUT "${encoding_rs_library}"
    COMMAND "${ICV_CARGO}" build --release --offline --quiet
            --manifest-path "${crate_dir}/Cargo.toml"
            --config "source.crates-io.replace-with='installed'"
            --config "source.installed.directory='${ICV_CARGO_REGISTRY}'"
    DEPENDS "${ENCODING_RS_PEER_SOURCE}" "${crate_dir}/Cargo.toml"
    COMMENT "Building the encoding_rs peer with cargo"
    VERBATIM)
  add_custom_target(icv_bench_encoding_rs DEPENDS "${encoding_rs_library}")
  add_dependencies(icv_compare icv_bench_encoding_rs)
else()
  message(STATUS "encoding_rs peer not built: needs cargo and librust-encoding-rs-dev's sources "
                 "in ${ICV_CARGO_REGISTRY}")
  set(encoding_rs_library "")
endif()
target_compile_definitions(icv_compare PRIVATE ICV_BENCH_ENCODING_RS_FILE="${encoding_rs_library}")
