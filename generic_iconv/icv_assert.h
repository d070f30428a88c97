// Assertions on the preconditions of internal operations. A broken precondition is a programming
// error, never an input condition, so these stay active in every build type: they do not look at
// NDEBUG. A failure reports the expression, file, line and function and ends the process.
#pragma once

[[noreturn]] void icv_assertion_failed(const char *expression, const char *file, int line,
                                       const char *function) noexcept;

// ICV_ASSERT(cond) reports the condition's own text.
#define ICV_ASSERT(cond)                                                                           \
  ((cond) ? static_cast<void>(0) : icv_assertion_failed(#cond, __FILE__, __LINE__, __func__))

// ICV_ASSERT_TEXT(cond, text) reports a fixed text where the documented expression cannot be
// written as the C++ condition itself (for example because of its grouping).
#define ICV_ASSERT_TEXT(cond, text)                                                                \
  ((cond) ? static_cast<void>(0) : icv_assertion_failed(text, __FILE__, __LINE__, __func__))
