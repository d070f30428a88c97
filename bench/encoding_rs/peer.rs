//! A C interface over encoding_rs's GB18030 decoder and encoder, for icv_compare: a decoder or an
//! encoder is made, fed input in one or more calls, and freed. Decoding stops at malformed input
//! instead of replacing it, and encoding at a character without a code, as the other converters
//! of the comparison do without flags. The crate is built twice, with encoding_rs's default
//! features and with `fast-gb-hanzi-encode` (this crate's feature of that name), which encodes
//! Hanzi from a table by code point instead of a search.

use encoding_rs::{Decoder, DecoderResult, Encoder, EncoderResult, GB18030};

/// What a call of `icv_bench_encoding_rs_decode` ended with.
pub const DECODE_INPUT_EMPTY: i32 = 0;
pub const DECODE_OUTPUT_FULL: i32 = 1;
pub const DECODE_MALFORMED: i32 = 2;

/// A new GB18030 decoder (byte order marks are ordinary input); free it with
/// `icv_bench_encoding_rs_free`.
#[no_mangle]
pub extern "C" fn icv_bench_encoding_rs_new() -> *mut Decoder {
    Box::into_raw(Box::new(GB18030.new_decoder_without_bom_handling()))
}

/// Frees a decoder made by `icv_bench_encoding_rs_new`; null is ignored.
///
/// # Safety
/// `decoder` is null or a decoder from `icv_bench_encoding_rs_new` not yet freed.
#[no_mangle]
pub unsafe extern "C" fn icv_bench_encoding_rs_free(decoder: *mut Decoder) {
    if !decoder.is_null() {
        drop(Box::from_raw(decoder));
    }
}

/// Decodes in[0..*in_len) into out[0..*out_len) and sets *in_len to the bytes read and *out_len
/// to the bytes written. `last` says that no input follows, so that a character cut off at the
/// end is malformed; otherwise the decoder keeps its bytes for the next call.
///
/// # Safety
/// `decoder` comes from `icv_bench_encoding_rs_new`; `input` and `output` point to at least
/// *in_len and *out_len bytes.
#[no_mangle]
pub unsafe extern "C" fn icv_bench_encoding_rs_decode(
    decoder: *mut Decoder,
    input: *const u8,
    in_len: *mut usize,
    output: *mut u8,
    out_len: *mut usize,
    last: bool,
) -> i32 {
    let decoder = &mut *decoder;
    let src = std::slice::from_raw_parts(input, *in_len);
    let dst = std::slice::from_raw_parts_mut(output, *out_len);
    let (result, read, written) = decoder.decode_to_utf8_without_replacement(src, dst, last);
    *in_len = read;
    *out_len = written;
    match result {
        DecoderResult::InputEmpty => DECODE_INPUT_EMPTY,
        DecoderResult::OutputFull => DECODE_OUTPUT_FULL,
        DecoderResult::Malformed(_, _) => DECODE_MALFORMED,
    }
}

/// A new GB18030 encoder; free it with `icv_bench_encoding_rs_encoder_free`.
#[no_mangle]
pub extern "C" fn icv_bench_encoding_rs_encoder_new() -> *mut Encoder {
    Box::into_raw(Box::new(GB18030.new_encoder()))
}

/// Frees an encoder made by `icv_bench_encoding_rs_encoder_new`; null is ignored.
///
/// # Safety
/// `encoder` is null or an encoder from `icv_bench_encoding_rs_encoder_new` not yet freed.
#[no_mangle]
pub unsafe extern "C" fn icv_bench_encoding_rs_encoder_free(encoder: *mut Encoder) {
    if !encoder.is_null() {
        drop(Box::from_raw(encoder));
    }
}

/// Encodes the UTF-8 text in[0..*in_len) into out[0..*out_len) as GB18030 and sets *in_len to the
/// bytes read and *out_len to the bytes written; a character without a code ends it, as
/// malformed. The text is taken as the caller's string, as encoding_rs's callers hold it.
///
/// # Safety
/// `encoder` comes from `icv_bench_encoding_rs_encoder_new`; `input` points to at least *in_len
/// bytes of well-formed UTF-8 that end at a character boundary, `output` to at least *out_len.
#[no_mangle]
pub unsafe extern "C" fn icv_bench_encoding_rs_encode(
    encoder: *mut Encoder,
    input: *const u8,
    in_len: *mut usize,
    output: *mut u8,
    out_len: *mut usize,
    last: bool,
) -> i32 {
    let encoder = &mut *encoder;
    let src = std::str::from_utf8_unchecked(std::slice::from_raw_parts(input, *in_len));
    let dst = std::slice::from_raw_parts_mut(output, *out_len);
    let (result, read, written) = encoder.encode_from_utf8_without_replacement(src, dst, last);
    *in_len = read;
    *out_len = written;
    match result {
        EncoderResult::InputEmpty => DECODE_INPUT_EMPTY,
        EncoderResult::OutputFull => DECODE_OUTPUT_FULL,
        EncoderResult::Unmappable(_) => DECODE_MALFORMED,
    }
}
