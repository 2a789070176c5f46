// A PNG of every atlas character enlarged on its texel grid, with index labels.
#ifndef MOLVY_ATLAS_CONTACT_SHEET_H
#define MOLVY_ATLAS_CONTACT_SHEET_H

#include <string>
#include <vector>

#include "GlyphRaster.h"

// Throws std::runtime_error when the file cannot be written.
void writeContactSheet(const std::string& path, const std::vector<Bitmap>& chars, const FontRaster& font);

#endif
