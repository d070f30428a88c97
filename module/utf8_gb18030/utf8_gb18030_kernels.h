// The kernels of the UTF-8 to GB18030 plain run (the contract is in
// generic_iconv/generic_iconv_kernels.h, what a run takes in utf8_gb18030_run.h) and the table
// that the pair's Ops runs them through.
#pragma once

#include <cstddef>

#include "generic_iconv/generic_iconv_ascii.h"
#include "generic_iconv/generic_iconv_kernels.h"
#include "generic_iconv/generic_iconv_plain_run.h"

namespace pairs {

// The kernels, portable first (utf8_gb18030_kernels.cpp).
extern generic_engine::kernel_table utf8_gb18030_kernels;

// The per-character run alone (utf8_gb18030_kernel_portable.cpp).
generic_engine::plain_run_taken utf8_gb18030_run_portable(const unsigned char *in, size_t left,
                                                          unsigned char *out, size_t room,
                                                          const generic_engine::ascii_stops &stops);

// A vector block: the 64 input bytes at a character boundary, of which it takes up to 32
// characters (all 64 bytes when they are ASCII), with room for the most that it writes.
inline constexpr size_t utf8_block_input = 64;
inline constexpr size_t utf8_block_most_output = 128; // 32 four-byte codes

#if defined(__x86_64__)
// AVX-512 with byte permutes and compression (utf8_gb18030_kernel_avx512.cpp).
generic_engine::plain_run_taken utf8_gb18030_run_avx512(const unsigned char *in, size_t left,
                                                        unsigned char *out, size_t room,
                                                        const generic_engine::ascii_stops &stops);
#endif

} // namespace pairs
