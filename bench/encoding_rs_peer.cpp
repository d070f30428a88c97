#include "bench/encoding_rs_peer.h"

#include <dlfcn.h>

#include <algorithm>
#include <stdexcept>

namespace bench {

namespace {

// The C interface of bench/encoding_rs/peer.rs.
struct decoder;
constexpr int decode_input_empty = 0;
using new_fn = decoder *(*)();
using free_fn = void (*)(decoder *);
using decode_fn = int (*)(decoder *, const unsigned char *input, size_t *in_len,
                          unsigned char *output, size_t *out_len, bool last);

class encoding_rs_handle final : public converter {
public:
  explicit encoding_rs_handle(const std::string &library)
      : library_(dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL), dlclose) {
    if (!library_)
      throw std::runtime_error("encoding_rs: " + std::string(dlerror()));
    new_ = reinterpret_cast<new_fn>(symbol("icv_bench_encoding_rs_new"));
    free_ = reinterpret_cast<free_fn>(symbol("icv_bench_encoding_rs_free"));
    decode_ = reinterpret_cast<decode_fn>(symbol("icv_bench_encoding_rs_decode"));
  }
  encoding_rs_handle(const encoding_rs_handle &) = delete;
  encoding_rs_handle &operator=(const encoding_rs_handle &) = delete;

  // encoding_rs's decoders have no reset, so each run makes a new one (a small allocation, outside
  // the conversion proper). Every window but the last is decoded with more input to come, so that
  // a character cut by the window's end is completed by the next.
  size_t run(std::string_view in, std::span<char> out, size_t window) override {
    const std::unique_ptr<decoder, free_fn> d(new_(), free_);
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
  new_fn new_ = nullptr;
  free_fn free_ = nullptr;
  decode_fn decode_ = nullptr;
};

} // namespace

std::unique_ptr<converter> encoding_rs_converter(const std::string &library) {
  return std::make_unique<encoding_rs_handle>(library);
}

} // namespace bench
