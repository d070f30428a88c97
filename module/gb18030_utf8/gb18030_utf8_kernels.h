// The kernels of the GB18030 to UTF-8 plain run (the contract is in
// generic_iconv/generic_iconv_kernels.h) and the table that the pair's Ops runs them through.
#pragma once

#include <cstddef>

#include "generic_iconv/generic_iconv_ascii.h"
#include "generic_iconv/generic_iconv_kernels.h"

namespace pairs {

// The kernels, portable first (gb18030_utf8_kernels.cpp).
extern generic_engine::kernel_table gb18030_utf8_kernels;

// The per-character run alone (gb18030_utf8_kernel_portable.cpp).
generic_engine::plain_run_taken gb18030_utf8_run_portable(const unsigned char *in, size_t left,
                                                          unsigned char *out, size_t room,
                                                          const generic_engine::ascii_stops &stops);

// A vector kernel takes a run in blocks: the bytes at a character boundary, converted at once. It
// takes a block only with a whole block of input left and room for the most that a block
// writes, and leaves the rest to the per-character run.
inline constexpr size_t vector_block_input = 64;
inline constexpr size_t vector_block_most_output = 96; // 32 two-byte characters of 3 bytes each

#if defined(__aarch64__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
// NEON, which every aarch64 processor has (gb18030_utf8_kernel_neon.cpp).
generic_engine::plain_run_taken gb18030_utf8_run_neon(const unsigned char *in, size_t left,
                                                      unsigned char *out, size_t room,
                                                      const generic_engine::ascii_stops &stops);
#endif

#if defined(__x86_64__)
// 128-bit vectors, SSSE3 and SSE4.1 (gb18030_utf8_kernel_sse41.cpp).
generic_engine::plain_run_taken gb18030_utf8_run_sse41(const unsigned char *in, size_t left,
                                                       unsigned char *out, size_t room,
                                                       const generic_engine::ascii_stops &stops);

// AVX2 (gb18030_utf8_kernel_avx2.cpp).
generic_engine::plain_run_taken gb18030_utf8_run_avx2(const unsigned char *in, size_t left,
                                                      unsigned char *out, size_t room,
                                                      const generic_engine::ascii_stops &stops);

// AVX-512 with byte permutes and compression (gb18030_utf8_kernel_avx512.cpp).
generic_engine::plain_run_taken gb18030_utf8_run_avx512(const unsigned char *in, size_t left,
                                                        unsigned char *out, size_t room,
                                                        const generic_engine::ascii_stops &stops);
#endif

} // namespace pairs
