/*
 * Supplies small artificial encodings and the call helpers with which the engine tests drive
 * conversions. Each descriptor joins a reader, a writer and two mappings to and from UCS-4, picked
 * so that chosen bytes reach one particular path of the engine. The callbacks report trouble
 * through the state's _errno, and some refuse a character without setting it. The hooked
 * descriptors also append to a shared log, which shows the order of the engine's calls. test_state
 * opens and closes a state around a test, and run makes each call with guard bytes behind the
 * output room.
 */
#include "tests/engine/test_descriptors.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "generic_iconv/generic_iconv_internal.h"

namespace engine_test {

// Shared by both hooked descriptors and not cleared here: opening a test_state already adds
// entries, so a test clears it just before the calls it wants to see.
std::vector<std::string> hook_log;
// Read at each init call, resets included. A test that sets one of these flags must set it back,
// or later opens of hooked descriptors fail too.
bool fail_src_init = false;
bool fail_dst_init = false;

namespace {

const uint32_t question[] = {'?'};
const uint32_t angle_question[] = {'<', '?', '>'};
const uint32_t replacement_char[] = {0xFFFD};

// Takes digits in both cases and returns -1 for anything else, since 0 is a valid digit value.
int hex_value(uint32_t inc) {
  if (inc >= '0' && inc <= '9')
    return static_cast<int>(inc - '0');
  if (inc >= 'A' && inc <= 'F')
    return static_cast<int>(inc - 'A' + 10);
  if (inc >= 'a' && inc <= 'f')
    return static_cast<int>(inc - 'a' + 10);
  return -1;
}

// ---- byte_src
int byte_read(generic_state *st, const unsigned char *in, size_t, uint32_t *inc) {
  // An illegal byte is reported by the state code; the return value is still its length, 1.
  if (in[0] == 0xFF) {
    st->_errno = EILSEQ;
    return 1;
  }
  // 0xFE returns a length with neither a state code nor a value, so *inc keeps what it held before
  // the call.
  if (in[0] == 0xFE)
    return 1;
  *inc = in[0];
  return 1;
}

int byte_to_ucs4(uint32_t *ucs4, size_t *len, uint32_t inc) {
  uint32_t u;
  if (inc < 0x80) {
    u = inc;
  } else if (inc >= 0xFFFF0001u && inc <= 0xFFFF0003u) {
    u = 'X' + (inc - 0xFFFF0001u);
  } else if (inc == 0xF0 || inc > 0xFF) {
    return 0;
  } else {
    switch (inc) {
    case 0x80:
      u = 0xFF21;
      break;
    case 0x81:
      u = 0x3002;
      break;
    case 0x82:
      u = 0x2026;
      break;
    case 0x83:
      u = 0x4E00;
      break;
    // 0x84 and 0x85 map to the two characters that ascii_from_ucs4 accepts but ascii_write then
    // refuses, so the failure comes only at the write.
    case 0x84:
      u = 0x00C1;
      break;
    case 0x85:
      u = 0x00C2;
      break;
    case 0x86:
      u = 0x3000;
      break;
    // The remaining bytes land in 0x187 to 0x1FF, where ascii_from_ucs4 has no mapping, so an
    // ASCII target treats them as non-identical.
    default:
      u = 0x100 + inc;
      break;
    }
  }
  ucs4[0] = u;
  *len = 4;
  return 1;
}

// A return of 0 has two meanings, told apart by the state code: E2BIG for lack of room, nothing
// set for a code of 0x100 or more.
int byte_write(generic_state *st, uint32_t inc, unsigned char *out, size_t left) {
  if (inc >= 0x100)
    return 0;
  if (left < 1) {
    st->_errno = E2BIG;
    return 0;
  }
  out[0] = static_cast<unsigned char>(inc);
  return 1;
}

// Converts one character and returns the UCS-4 bytes used, 4, or 0 when there is no mapping or
// less than one whole character.
int ascii_from_ucs4(uint32_t *inc, const uint32_t *ucs4, size_t len) {
  if (len < 4)
    return 0;
  if (ucs4[0] < 0x80) {
    *inc = ucs4[0];
  } else if (ucs4[0] == 0xC1) {
    *inc = 0xFFFF0001u;
  } else if (ucs4[0] == 0xC2) {
    *inc = 0xFFFF0002u;
  } else {
    return 0;
  }
  return 4;
}

// Refuses '-', which both hexadecimal replacement prefixes contain, so such a replacement can't be
// converted for this target.
int broken_from_ucs4(uint32_t *inc, const uint32_t *ucs4, size_t len) {
  if (len >= 4 && ucs4[0] == '-')
    return 0;
  return ascii_from_ucs4(inc, ucs4, len);
}

int ascii_to_ucs4(uint32_t *ucs4, size_t *len, uint32_t inc) {
  if (inc >= 0x80)
    return 0;
  ucs4[0] = inc;
  *len = 4;
  return 1;
}

// ---- ascii_dst
int ascii_write(generic_state *st, uint32_t inc, unsigned char *out, size_t left) {
  if (inc >= 0x80)
    return 0; // fails without a state code
  // Room is checked after the range, so a code that can't be written is not reported as E2BIG even
  // when the buffer is full.
  if (left < 1) {
    st->_errno = E2BIG;
    return 0;
  }
  out[0] = static_cast<unsigned char>(inc);
  return 1;
}

// ---- mb_src
int mb_read(generic_state *st, const unsigned char *in, size_t left, uint32_t *inc) {
  const unsigned char b = in[0];
  if (b < 0x80) {
    *inc = b;
    return 1;
  }
  // A two-byte character: the lead 0x81 to 0x8F, then a trail byte 0x40 to 0x7E.
  if (b >= 0x81 && b <= 0x8F) {
    if (left < 2) {
      st->_errno = EINVAL;
      return 1;
    }
    // The bad trail byte counts as part of the illegal sequence: 81 20 returns 2, so both bytes
    // are replaced or dropped together.
    if (in[1] < 0x40 || in[1] > 0x7E) {
      st->_errno = EILSEQ;
      return 2;
    }
    *inc = static_cast<uint32_t>(b) << 8 | in[1];
    return 2;
  }
  // A three-byte character: 0x90 and two ASCII digits. The bytes are checked in order, so 90 41 is
  // illegal even when the third byte is absent.
  if (b == 0x90) {
    for (size_t i = 1; i < 3; ++i) {
      if (i >= left) {
        st->_errno = EINVAL;
        // Reports the bytes present, so 90 31 at the end of the input returns 2.
        return static_cast<int>(left);
      }
      if (in[i] < 0x30 || in[i] > 0x39) {
        st->_errno = EILSEQ;
        // The extent ends with the offending byte: 90 41 returns 2 and 90 31 41 returns 3.
        return static_cast<int>(i + 1);
      }
    }
    *inc = 0x900000u | static_cast<uint32_t>(in[1]) << 8 | in[2];
    return 3;
  }
  st->_errno = EILSEQ;
  return 1;
}

int mb_to_ucs4(uint32_t *ucs4, size_t *len, uint32_t inc) {
  if (inc < 0x80) {
    ucs4[0] = inc;
  } else if (inc <= 0xFFFF) {
    // The last two-byte code is well formed but has no UCS-4 form, which gives a multi-byte case
    // of the failure.
    if (inc == 0x8F7E)
      return 0;
    // Each lead byte covers 63 trail bytes, so the results are consecutive: 0x8140 gives U+4E00
    // and 0x8240 gives U+4E3F.
    ucs4[0] = 0x4E00 + ((inc >> 8) - 0x81) * 63 + ((inc & 0xFF) - 0x40);
  } else {
    // The two digits are read as a decimal number: 0x903132 holds '1' and '2', so the result is
    // 0x100 + 12 = U+010C.
    ucs4[0] = 0x100 + ((inc >> 8 & 0xFF) - 0x30) * 10 + ((inc & 0xFF) - 0x30);
  }
  *len = 4;
  return 1;
}

// ---- u32 sides
int u32_write_be(generic_state *st, uint32_t inc, unsigned char *out, size_t left) {
  if (left < 4) {
    st->_errno = E2BIG;
    return 0;
  }
  // The shifts run 24, 16, 8, 0, so the most significant byte comes first on any host.
  for (int i = 0; i < 4; ++i)
    out[i] = static_cast<unsigned char>(inc >> (24 - 8 * i));
  return 4;
}

int u32_write_host(generic_state *st, uint32_t inc, unsigned char *out, size_t left) {
  if (left < 4) {
    st->_errno = E2BIG;
    return 0;
  }
  std::memcpy(out, &inc, 4);
  return 4;
}

// Copies every whole character of the input, not just one, so inc needs room for all of them. A
// length of 10 copies and returns 8; below 4 it returns 0.
int u32_from_ucs4(uint32_t *inc, const uint32_t *ucs4, size_t len) {
  std::memcpy(inc, ucs4, len & ~static_cast<size_t>(3));
  return static_cast<int>(len & ~static_cast<size_t>(3));
}

// Only the first character is tested, and it is read before len is looked at, so at least one must
// be present. U+4E00 lies just outside the gap.
int u32_gap_from_ucs4(uint32_t *inc, const uint32_t *ucs4, size_t len) {
  if (ucs4[0] >= 0x4E01 && ucs4[0] <= 0x9FFF)
    return 0;
  return u32_from_ucs4(inc, ucs4, len);
}

int u32_to_ucs4(uint32_t *ucs4, size_t *len, uint32_t inc) {
  if (inc >= 0x110000)
    return 0;
  ucs4[0] = inc;
  *len = 4;
  return 1;
}

int u32_read_wide(generic_state *st, const unsigned char *in, size_t left, uint32_t *inc) {
  // An incomplete character returns 0 here, whereas mb_read returns the number of bytes it found.
  if (left < 4) {
    st->_errno = EINVAL;
    return 0;
  }
  uint32_t v;
  // The copy takes the value in host byte order and puts no alignment demand on the input.
  std::memcpy(&v, in, 4);
  if (v >= 0x110000) {
    st->_errno = EILSEQ;
    return 4;
  }
  *inc = v;
  return 4;
}

// ---- hooks
int init_hook(void **udata, const char *name, bool fail) {
  // Logged before the failure check, so a failed attempt shows in the log too.
  hook_log.push_back(std::string(name) + ".init");
  // The hook gets no state, so it reports through errno. *udata stays as it was.
  if (fail) {
    errno = ENOMEM;
    return 0;
  }
  // A reset calls init again with the record already there; reusing it keeps the pointer valid and
  // avoids a leak.
  if (*udata == nullptr) {
    *udata = std::malloc(sizeof(hook_udata));
    if (*udata == nullptr)
      return 0;
  }
  auto *rec = static_cast<hook_udata *>(*udata);
  *rec = hook_udata{};
  rec->inits = 1;
  return 1;
}
int src_init(void **udata) {
  return init_hook(udata, "src", fail_src_init);
}
int dst_init(void **udata) {
  return init_hook(udata, "dst", fail_dst_init);
}
// The save and restore hooks use the record unchecked, so init must have succeeded first.
void src_save(void *udata) {
  hook_log.push_back("src.save");
  ++static_cast<hook_udata *>(udata)->saves;
}
void src_restore(void *udata) {
  hook_log.push_back("src.restore");
  ++static_cast<hook_udata *>(udata)->restores;
}
void dst_save(void *udata) {
  hook_log.push_back("dst.save");
  ++static_cast<hook_udata *>(udata)->saves;
}
void dst_restore(void *udata) {
  hook_log.push_back("dst.restore");
  ++static_cast<hook_udata *>(udata)->restores;
}
// Writes '#' as a visible closing sequence. The call is logged even when there is no room.
int dst_output_reset(generic_state *st, unsigned char *out, size_t left) {
  hook_log.push_back("dst.output_reset");
  if (left < 1) {
    st->_errno = E2BIG;
    return 0;
  }
  out[0] = '#';
  return 1;
}

// Lengths are in bytes, four per character, so each four-character prefix counts 16. The
// initialiser is positional and must follow the field order of encoding_desc; the hook fields
// start out null.
constexpr encoding_desc make_desc(const uint32_t *non_id, size_t non_id_len, read_char_fn read,
                                  read_char_fn read_w, output_char_fn write, output_char_fn write_w,
                                  inc_to_ucs4_fn to_ucs4, ucs4_to_inc_fn from_ucs4) {
  return encoding_desc{non_id,
                       non_id_len,
                       GENERIC_NON_ID_UCS4_REPLACE_PREFIX,
                       16,
                       GENERIC_ILLEGAL_UCS4_REPLACE_PREFIX,
                       16,
                       hex_value,
                       nullptr,
                       nullptr,
                       nullptr,
                       read,
                       read_w,
                       write,
                       write_w,
                       nullptr,
                       to_ucs4,
                       from_ucs4};
}

// Works on a copy, so the base descriptor keeps its null hooks.
constexpr encoding_desc with_hooks(encoding_desc d, init_udata_fn init, save_udata_fn save,
                                   restore_udata_fn restore, output_reset_fn reset_fn) {
  d.init_udata = init;
  d.save_udata = save;
  d.restore_udata = restore;
  d.output_reset = reset_fn;
  return d;
}

} // namespace

const encoding_desc byte_src =
    make_desc(question, 4, byte_read, nullptr, byte_write, nullptr, byte_to_ucs4, ascii_from_ucs4);
const encoding_desc ascii_dst = make_desc(question, 4, byte_read, nullptr, ascii_write, nullptr,
                                          ascii_to_ucs4, ascii_from_ucs4);
const encoding_desc ascii_dst_multi = make_desc(angle_question, 12, byte_read, nullptr, ascii_write,
                                                nullptr, ascii_to_ucs4, ascii_from_ucs4);
const encoding_desc broken_dst = make_desc(question, 4, byte_read, nullptr, ascii_write, nullptr,
                                           ascii_to_ucs4, broken_from_ucs4);
const encoding_desc mb_src =
    make_desc(question, 4, mb_read, nullptr, byte_write, nullptr, mb_to_ucs4, ascii_from_ucs4);
// Has a writer for host-order output but no wide reader; u32_src has both, and the no_wchar
// descriptors have neither.
const encoding_desc u32_dst = make_desc(replacement_char, 4, byte_read, nullptr, u32_write_be,
                                        u32_write_host, u32_to_ucs4, u32_from_ucs4);
const encoding_desc u32_gap_dst = make_desc(replacement_char, 4, byte_read, nullptr, u32_write_be,
                                            u32_write_host, u32_to_ucs4, u32_gap_from_ucs4);
const encoding_desc u32_src = make_desc(replacement_char, 4, byte_read, u32_read_wide, u32_write_be,
                                        u32_write_host, u32_to_ucs4, u32_from_ucs4);
const encoding_desc u32_src_no_wchar = make_desc(replacement_char, 4, byte_read, nullptr,
                                                 u32_write_be, nullptr, u32_to_ucs4, u32_from_ucs4);
const encoding_desc u32_dst_no_wchar = u32_src_no_wchar;
// Copies byte_src, so it must stay below it: objects in one source file are initialised from top
// to bottom.
const encoding_desc hooked_src = with_hooks(byte_src, src_init, src_save, src_restore, nullptr);
const encoding_desc hooked_dst =
    with_hooks(ascii_dst, dst_init, dst_save, dst_restore, dst_output_reset);

test_state::test_state(const encoding_desc *from, const encoding_desc *to, int flags) {
  st.from_enc = from;
  st.to_enc = to;
  // With a null path no library is loaded, so transliterate_fn stays null until a test sets its
  // own.
  generic_iconv_open_with_translit(&st, nullptr);
  st.flags = flags;
}

test_state::~test_state() {
  _generic_iconv_close(&st);
}

namespace {

constexpr size_t guard_bytes = 16;
constexpr char guard_char = '\x5A';

call_result run(generic_state *st, const char **inbuf, size_t *inbytesleft, size_t room,
                bool null_output) {
  // The guard bytes lie directly behind the room the engine is told about, so a write of up to 16
  // bytes too many hits them and not foreign memory.
  std::string area(room + guard_bytes, guard_char);
  char *out = null_output ? nullptr : area.data();
  size_t out_left = room;
  const size_t in_start = inbytesleft != nullptr ? *inbytesleft : 0;
  call_result r;
  r.ret = _generic_iconv(st, inbuf, inbytesleft, &out, &out_left);
  // Read at once, before later library calls can change it. Nothing clears errno beforehand, so it
  // has meaning mainly when the call failed.
  r.err = errno;
  if (!null_output)
    r.out.assign(area.data(), static_cast<size_t>(out - area.data()));
  r.in_left = inbytesleft != nullptr ? *inbytesleft : 0;
  r.consumed = in_start - r.in_left;
  r.room_left = out_left;
  for (size_t i = room; i < area.size(); ++i) {
    if (area[i] != guard_char) {
      // Stops the whole process, since a write past the room makes any further result worthless.
      std::fprintf(stderr, "write beyond the output room\n");
      std::abort();
    }
  }
  return r;
}

} // namespace

// Each call gets a new output buffer, while held escape characters stay in st. A test can
// therefore split "IL--C3" over two calls.
call_result convert(generic_state *st, std::string_view in, size_t room) {
  const char *p = in.data();
  static const char empty = 0;
  if (p == nullptr)
    p = &empty; // a conversion call needs a non-null *inbuf
  size_t left = in.size();
  return run(st, &p, &left, room, false);
}

call_result reset(generic_state *st, size_t room) {
  return run(st, nullptr, nullptr, room, false);
}

// Passes a valid outbuf whose *outbuf is null, which is a different case from a null outbuf.
call_result reset_no_output(generic_state *st) {
  return run(st, nullptr, nullptr, 0, true);
}

std::string show(std::string_view bytes) {
  std::string s;
  for (const char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    // The backslash is escaped as well, as \x5C, so a literal backslash can't be mistaken for the
    // start of an escape.
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      s += static_cast<char>(c);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      s += buf;
    }
  }
  return s;
}

std::string literal_re(std::string_view text) {
  std::string re;
  for (char c : text) {
    // Puts a backslash before characters special in a regular expression, so "a?b" becomes "a\?b"
    // and matches only itself.
    if (std::strchr("\\^$.|?*+()[]{}", c) != nullptr)
      re += '\\';
    re += c;
  }
  return re;
}

} // namespace engine_test
