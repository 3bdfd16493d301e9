// The vocabulary every model unit speaks: number encodings and field routines,
// enumerations, value records, matrices and plane geometry, integer lists,
// tags and character tables. Include the part you need, or this header for all
// of them.
#pragma once

#include "model/vocabulary/FontDataTypes.ansi.h"
#include "model/vocabulary/FontDataTypes.bytes.h"
#include "model/vocabulary/FontDataTypes.chartables.h"
#include "model/vocabulary/FontDataTypes.enums.h"
#include "model/vocabulary/FontDataTypes.exceptions.h"
#include "model/vocabulary/FontDataTypes.lists.h"
#include "model/vocabulary/FontDataTypes.matrix.h"
#include "model/vocabulary/FontDataTypes.numbers.h"
#include "model/vocabulary/FontDataTypes.records.h"
#include "model/vocabulary/FontDataTypes.sets.h"
#include "model/vocabulary/FontDataTypes.streams.h"
#include "model/vocabulary/FontDataTypes.tags.h"
