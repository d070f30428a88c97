#include "bench/encoding_rs_peer.h"

#include <dlfcn.h>

#include <algorithm>
#include <stdexcept>

namespace bench {

namespace {

// The C interface of bench/encoding_rs/peer.rs: a decoder or an encoder, made, fed and freed by
// functions of the same form.
struct coder;
constexpr int decode_input_empty = 0;
using new_fn = coder *(*)();
using free_fn = void (*)(coder *);
using decode_fn = int (*)(coder *, const unsigned char *input, size_t *in_len,
                          unsigned char *output, size_t *out_len, bool last);

// The names of one side's functions.
struct coder_symbols {
  const char *make;
  const char *free;
  const char *convert;
  bool whole_buffers_only; // the encoder takes whole characters only: no input windows
};
constexpr coder_symbols decoder_symbols = {"icv_bench_encoding_rs_new",
                                           "icv_bench_encoding_rs_free",
                                           "icv_bench_encoding_rs_decode", false};
constexpr coder_symbols encoder_symbols = {"icv_bench_encoding_rs_encoder_new",
                                           "icv_bench_encoding_rs_encoder_free",
                                           "icv_bench_encoding_rs_encode", true};

class encoding_rs_handle final : public converter {
public:
  encoding_rs_handle(const std::string &library, const coder_symbols &names)
      : library_(dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL), dlclose),
        whole_buffers_only_(names.whole_buffers_only) {
    if (!library_)
      throw std::runtime_error("encoding_rs: " + std::string(dlerror()));
    new_ = reinterpret_cast<new_fn>(symbol(names.make));
    free_ = reinterpret_cast<free_fn>(symbol(names.free));
    decode_ = reinterpret_cast<decode_fn>(symbol(names.convert));
  }
  encoding_rs_handle(const encoding_rs_handle &) = delete;
  encoding_rs_handle &operator=(const encoding_rs_handle &) = delete;

  // encoding_rs's decoders have no reset, so each run makes a new one (a small allocation, outside
  // the conversion proper). Every window but the last is decoded with more input to come, so that
  // a character cut by the window's end is completed by the next.
  size_t run(std::string_view in, std::span<char> out, size_t window) override {
    if (window != 0 && whole_buffers_only_)
      throw std::logic_error("encoding_rs's encoder: converts whole buffers only");
    const std::unique_ptr<coder, free_fn> d(new_(), free_);
    const size_t step = window == 0 ? in.size() : window;
    const auto *next = reinterpret_cast<const unsigned char *>(in.data());
    auto *put = reinterpret_cast<unsigned char *>(out.data());
    size_t left = in.size();
    size_t room = out.size();
    do {
      size_t read = std::min(step, left);
      size_t written = room;
      const bool last = read == left;
      const int result = decode_(d.get(), next, &read, put, &written, last);
      if (result != decode_input_empty)
        throw std::runtime_error("encoding_rs: conversion failed at input byte " +
                                 std::to_string(in.size() - left + read));
      next += read;
      left -= read;
      put += written;
      room -= written;
    } while (left > 0);
    return out.size() - room;
  }

private:
  void *symbol(const char *name) {
    void *address = dlsym(library_.get(), name);
    if (address == nullptr)
      throw std::runtime_error("encoding_rs: no " + std::string(name) + " in the library");
    return address;
  }

  std::unique_ptr<void, int (*)(void *)> library_;
  bool whole_buffers_only_;
  new_fn new_ = nullptr;
  free_fn free_ = nullptr;
  decode_fn decode_ = nullptr;
};

} // namespace

std::unique_ptr<converter> encoding_rs_converter(const std::string &library) {
  return std::make_unique<encoding_rs_handle>(library, decoder_symbols);
}

std::unique_ptr<converter> encoding_rs_encoder(const std::string &library) {
  return std::make_unique<encoding_rs_handle>(library, encoder_symbols);
}

} // namespace bench
