// The kernels of the UTF-8 to GB18030 plain run (the contract is in
// generic_iconv/generic_iconv_kernels.h, what a run takes in utf8_gb18030_run.h), templates over
// the tables of an edition (encodings/gb18030/gb18030_tables.h), the rows of a pair's kernel table
// made of them, and the table of the 2000 edition's pair that its Ops runs them through.
#pragma once

#include <cstddef>

#include "generic_iconv/generic_iconv_ascii.h"
#include "generic_iconv/generic_iconv_isa.h"
#include "generic_iconv/generic_iconv_kernels.h"
#include "generic_iconv/generic_iconv_plain_run.h"

namespace pairs {

// The kernels of the 2000 edition, portable first (utf8_gb18030_kernels.cpp).
extern generic_engine::kernel_table utf8_gb18030_kernels;

// The per-character run alone (utf8_gb18030_kernel_portable.h).
template <class Tables>
generic_engine::plain_run_taken utf8_gb18030_run_portable(const unsigned char *in, size_t left,
                                                          unsigned char *out, size_t room,
                                                          const generic_engine::ascii_stops &stops);

// A vector block: the 64 input bytes at a character boundary, with room for the most that it
// writes.
inline constexpr size_t utf8_block_input = 64;
inline constexpr size_t utf8_block_most_output = 128; // 32 four-byte codes

#if defined(__aarch64__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
// NEON, which every aarch64 processor has (utf8_gb18030_kernel_neon.h).
template <class Tables>
[[gnu::flatten]] generic_engine::plain_run_taken
utf8_gb18030_run_neon(const unsigned char *in, size_t left, unsigned char *out, size_t room,
                      const generic_engine::ascii_stops &stops);
#endif

#if defined(__x86_64__)
// 128-bit vectors, SSSE3 and SSE4.1 (utf8_gb18030_kernel_sse41.h).
template <class Tables>
ICV_TARGET_SSE41 [[gnu::flatten]] generic_engine::plain_run_taken
utf8_gb18030_run_sse41(const unsigned char *in, size_t left, unsigned char *out, size_t room,
                       const generic_engine::ascii_stops &stops);

// AVX2 with characters shuffled from 16-byte windows into lanes (utf8_gb18030_kernel_avx2.h).
template <class Tables>
ICV_TARGET_AVX2 generic_engine::plain_run_taken
utf8_gb18030_run_avx2(const unsigned char *in, size_t left, unsigned char *out, size_t room,
                      const generic_engine::ascii_stops &stops);

// AVX-512 with byte permutes and compression (utf8_gb18030_kernel_avx512.h); the declaration
// carries the instruction set of the definition, which an instantiation takes from the template's
// first declaration.
template <class Tables>
ICV_TARGET_AVX512 generic_engine::plain_run_taken
utf8_gb18030_run_avx512(const unsigned char *in, size_t left, unsigned char *out, size_t room,
                        const generic_engine::ascii_stops &stops);
#endif

// The rows of the kernel table of a pair with the GB18030 target of an edition, portable first;
// each kernel is instantiated for the edition in a file of its own (icv_kernel_instances,
// module/CMakeLists.txt).
template <class Tables>
inline constexpr generic_engine::kernel_row utf8_gb18030_kernel_rows[] = {
    {&generic_engine::isa::portable, utf8_gb18030_run_portable<Tables>},
#if defined(__aarch64__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    {&generic_engine::isa::neon, utf8_gb18030_run_neon<Tables>},
#endif
#if defined(__x86_64__)
    // Slower than the portable kernel on text of the scripts that GB18030 codes in four bytes
    // (bench/RESULTS.md), though faster on Chinese and on mostly-ASCII text, so a processor
    // without AVX2 runs the portable kernel unless this one is named.
    {&generic_engine::isa::sse41, utf8_gb18030_run_sse41<Tables>,
     generic_engine::kernel_choice::only_when_named},
    // Faster than the portable kernel on mostly-ASCII and emoji text and level on Chinese, but
    // slower on text of the scripts that GB18030 codes in four bytes, whose runs the portable
    // kernel takes from the reverse records alone (bench/RESULTS.md), so a processor without
    // AVX-512 runs the portable kernel unless this one is named.
    {&generic_engine::isa::avx2, utf8_gb18030_run_avx2<Tables>,
     generic_engine::kernel_choice::only_when_named},
    {&generic_engine::isa::avx512, utf8_gb18030_run_avx512<Tables>},
#endif
};

} // namespace pairs
