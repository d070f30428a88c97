// GB2312 (EUC-CN): ASCII and the 7,445 characters of GB 2312 in two bytes (gb2312_bytes.h), with
// the values of GB 2312's own mapping (A1A4 U+30FB and A1AA U+2015, where GBK has U+00B7 and
// U+2014). Its descriptor, gb2312_desc, is made of its sides (gb2312_sides.h, gb2312_desc.cpp)
// and exported by the modules of its pairs.
#pragma once

#include "icv/engine.h"
#include "icv/export.h"

extern "C" ICV_EXPORT const encoding_desc gb2312_desc;
