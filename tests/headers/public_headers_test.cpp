// The public headers from C++, together: the named constants carry the values of the host's
// iconv interface, which every program compiled against the headers sends to the module, and the
// invalid handle is the pointer with all bits set. (Each header also compiles alone in this
// program: one generated unit per header.)
#include <gtest/gtest.h>

#include <cstdint>

#include "icv/conv_flags.h"
#include "icv/descriptors.h"
#include "icv/engine.h"
#include "icv/entry_points.h"
#include "icv/gb18030_dense.h"
#include "icv/gb18030_tables.h"

namespace {

struct named_constant {
  const char *name;
  long value;
  long interface_value;
};

#define NAMED(constant, interface_value)                                                           \
  { #constant, constant, interface_value }

TEST(public_headers, behaviour_flags_have_the_values_of_the_host_interface) {
  const named_constant flags[] = {
      NAMED(CONV_SKIP_NUL, 0x0001),        NAMED(CONV_SUBST_INVALID, 0x0002),
      NAMED(CONV_DROP_ILLEGAL, 0x0100),    NAMED(CONV_HEX_ILLEGAL, 0x0200),
      NAMED(CONV_UNHEX_ILLEGAL, 0x0400),   NAMED(CONV_DROP_NON_ID, 0x0800),
      NAMED(CONV_HEX_NON_ID, 0x1000),      NAMED(CONV_UNHEX_NON_ID, 0x2000),
      NAMED(CONV_TRANSLIT_NON_ID, 0x4000),
  };
  for (const named_constant &flag : flags)
    EXPECT_EQ(flag.value, flag.interface_value) << flag.name;
}

TEST(public_headers, control_requests_have_the_values_of_the_host_interface) {
  const named_constant requests[] = {
      NAMED(CTL_GET_FLAGS, 1),    NAMED(CTL_GET_DISCARD, 2), NAMED(CTL_GET_TRANSLIT, 3),
      NAMED(CTL_SET_FLAGS, 4),    NAMED(CTL_SET_DISCARD, 5), NAMED(CTL_SET_TRANSLIT, 6),
      NAMED(CTL_GET_RESERVED, 7),
  };
  for (const named_constant &request : requests)
    EXPECT_EQ(request.value, request.interface_value) << request.name;
}

TEST(public_headers, the_invalid_handle_has_all_bits_set) {
  EXPECT_EQ(reinterpret_cast<uintptr_t>(ICV_INVALID_HANDLE), UINTPTR_MAX);
}

} // namespace
