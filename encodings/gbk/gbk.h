// GBK: the one- and two-byte codes of GB18030's 2000 edition, with their values, and no four-byte
// codes (gbk_bytes.h). Its descriptor, gbk_desc, is made of its sides (gbk_sides.h,
// gbk_desc.cpp) and exported by the modules of its pairs.
#pragma once

#include "icv/engine.h"
#include "icv/export.h"

extern "C" ICV_EXPORT const encoding_desc gbk_desc;
