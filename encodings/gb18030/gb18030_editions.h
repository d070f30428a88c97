// The 2005 and 2022 editions of GB18030: the sides of each, made of its tables (gb18030_tables.h),
// and its descriptor, made of its sides (gb18030_2005_desc.cpp, gb18030_2022_desc.cpp). Both map
// every plane and spare ASCII in their illegal units; their reader, writer and wide side are those
// of the 2000 edition, whose internal code they keep.
#pragma once

#include "encodings/gb18030/gb18030_sides.h"
#include "encodings/gb18030/gb18030_tables.h"
#include "icv/descriptors.h"
#include "icv/export.h"

extern "C" {
ICV_EXPORT extern const encoding_desc gb18030_2005_desc;
ICV_EXPORT extern const encoding_desc gb18030_2022_desc;
}

using gb18030_2005_source = gb18030_source_of<gb18030_2005_tables, &gb18030_2005_desc>;
using gb18030_2005_target = gb18030_target_of<gb18030_2005_tables, &gb18030_2005_desc>;
using gb18030_2022_source = gb18030_source_of<gb18030_2022_tables, &gb18030_2022_desc>;
using gb18030_2022_target = gb18030_target_of<gb18030_2022_tables, &gb18030_2022_desc>;

static_assert(generic_engine::source_side<gb18030_2005_source>);
static_assert(generic_engine::target_side<gb18030_2005_target>);
static_assert(generic_engine::source_side<gb18030_2022_source>);
static_assert(generic_engine::target_side<gb18030_2022_target>);
