// The kernels of the GB18030 to UTF-8 plain run (the contract is in
// generic_iconv/generic_iconv_kernels.h), templates over the tables of an edition
// (encodings/gb18030/gb18030_tables.h), the rows of a pair's kernel table made of them, and the
// table of the 2000 edition's pair that its Ops runs them through.
#pragma once

#include <cstddef>

#include "generic_iconv/generic_iconv_ascii.h"
#include "generic_iconv/generic_iconv_isa.h"
#include "generic_iconv/generic_iconv_kernels.h"

namespace pairs {

// The kernels of the 2000 edition, portable first (gb18030_utf8_kernels.cpp).
extern generic_engine::kernel_table gb18030_utf8_kernels;

// The per-character run alone (gb18030_utf8_kernel_portable.h).
template <class Tables>
generic_engine::plain_run_taken gb18030_utf8_run_portable(const unsigned char *in, size_t left,
                                                          unsigned char *out, size_t room,
                                                          const generic_engine::ascii_stops &stops);

// The vector kernels' declarations carry the instruction sets and attributes of their definitions,
// which an instantiation takes from the template's first declaration.

// A vector kernel takes a run in blocks: the bytes at a character boundary, converted at once. It
// takes a block only with a whole block of input left and room for the most that a block
// writes, and leaves the rest to the per-character run.
inline constexpr size_t vector_block_input = 64;
inline constexpr size_t vector_block_most_output = 96; // 32 two-byte characters of 3 bytes each

#if defined(__aarch64__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
// NEON, which every aarch64 processor has (gb18030_utf8_kernel_neon.h).
template <class Tables>
[[gnu::flatten]] generic_engine::plain_run_taken
gb18030_utf8_run_neon(const unsigned char *in, size_t left, unsigned char *out, size_t room,
                      const generic_engine::ascii_stops &stops);
#endif

#if defined(__x86_64__)
// 128-bit vectors, SSSE3 and SSE4.1 (gb18030_utf8_kernel_sse41.h).
template <class Tables>
ICV_TARGET_SSE41 [[gnu::flatten]] generic_engine::plain_run_taken
gb18030_utf8_run_sse41(const unsigned char *in, size_t left, unsigned char *out, size_t room,
                       const generic_engine::ascii_stops &stops);

// AVX2 (gb18030_utf8_kernel_avx2.h).
template <class Tables>
ICV_TARGET_AVX2 generic_engine::plain_run_taken
gb18030_utf8_run_avx2(const unsigned char *in, size_t left, unsigned char *out, size_t room,
                      const generic_engine::ascii_stops &stops);

// AVX-512 with byte permutes and compression (gb18030_utf8_kernel_avx512.h).
template <class Tables>
ICV_TARGET_AVX512 [[gnu::flatten]] generic_engine::plain_run_taken
gb18030_utf8_run_avx512(const unsigned char *in, size_t left, unsigned char *out, size_t room,
                        const generic_engine::ascii_stops &stops);
#endif

// The rows of the kernel table of a pair with the GB18030 source of an edition, portable first;
// the file of each kernel instantiates it for the 2000 edition, a pair of another edition
// includes the kernels' files (gb18030_utf8_kernel_*.h) where it makes its table.
template <class Tables>
inline constexpr generic_engine::kernel_row gb18030_utf8_kernel_rows[] = {
    {&generic_engine::isa::portable, gb18030_utf8_run_portable<Tables>},
#if defined(__aarch64__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    {&generic_engine::isa::neon, gb18030_utf8_run_neon<Tables>},
#endif
#if defined(__x86_64__)
    // Slower than the portable kernel on Chinese and on mostly-ASCII text (bench/RESULTS.md), so
    // a processor without AVX2 runs the portable kernel unless this one is named.
    {&generic_engine::isa::sse41, gb18030_utf8_run_sse41<Tables>,
     generic_engine::kernel_choice::only_when_named},
    {&generic_engine::isa::avx2, gb18030_utf8_run_avx2<Tables>},
    {&generic_engine::isa::avx512, gb18030_utf8_run_avx512<Tables>},
#endif
};

} // namespace pairs
