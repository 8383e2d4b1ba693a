#pragma once
// The banner written at the head of the file, before the first section.

#include "appfile/application_file.h"
#include "application/banner_lines.h"

namespace zem {

void writeBanner(ApplicationFile& file);

}  // namespace zem
