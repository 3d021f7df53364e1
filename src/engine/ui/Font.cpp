/*
 * Opens the faces once, keeps those that load, and answers each request from the first face that
 * can serve it. Has and Render walk the faces in the order given, while the metrics read the front
 * one. Render copies the glyph out of FreeType's slot, which the next load on that face
 * overwrites.
 */
#include "engine/ui/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include "engine/Log.h"

namespace Engine {

namespace {
FT_Face Face(void* face) { return static_cast<FT_Face>(face); }
}  // namespace

Font::Font(const std::vector<std::string>& facePaths) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) {
    Log::Error("The font library could not be started; texts draw nothing.");
    // Leaves faces_ empty, so the other methods still work: Render returns false and the metrics
    // use fixed shares of the pixel size.
    return;
  }
  library_ = library;
  for (const std::string& path : facePaths) {
    FT_Face face = nullptr;
    if (FT_New_Face(library, path.c_str(), 0, &face) != 0) {
      Log::Error("The font file " + path + " could not be read; its characters are missing.");
      continue;
    }
    faces_.push_back(face);
  }
}

Font::~Font() {
  // Faces go before the library, since closing the library frees the faces it still holds and
  // their pointers would then be dead.
  for (void* face : faces_) FT_Done_Face(Face(face));
  if (library_ != nullptr) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

bool Font::Has(char32_t code) const {
  for (void* face : faces_) {
    if (FT_Get_Char_Index(Face(face), code) != 0) return true;
  }
  return false;
}

bool Font::Render(char32_t code, int pixelSize, Bitmap& out) {
  out = Bitmap{};
  for (void* f : faces_) {
    FT_Face face = Face(f);
    const FT_UInt index = FT_Get_Char_Index(face, code);
    // Index 0 is FreeType's answer for a missing character. Failures in the next two steps also
    // pass on to the following face, so Render can fail for a character that Has reports.
    if (index == 0) continue;
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0) continue;
    if (FT_Load_Glyph(face, index, FT_LOAD_RENDER) != 0) continue;
    const FT_GlyphSlot slot = face->glyph;
    out.found = true;
    out.width = static_cast<int>(slot->bitmap.width);
    out.height = static_cast<int>(slot->bitmap.rows);
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    // FreeType gives the advance in 64ths of a pixel: 640 is 10 pixels.
    out.advance = static_cast<float>(slot->advance.x) / 64.0f;
    out.coverage.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
    for (int y = 0; y < out.height; ++y) {
      // Rows lie pitch bytes apart, which may exceed the width; with pitch 8 and width 5, row 2
      // starts at byte 16 here but at 10 in coverage.
      const unsigned char* row = slot->bitmap.buffer + static_cast<std::ptrdiff_t>(y) * slot->bitmap.pitch;
      for (int x = 0; x < out.width; ++x) {
        out.coverage[static_cast<std::size_t>(y) * static_cast<std::size_t>(out.width) + static_cast<std::size_t>(x)] = row[x];
      }
    }
    return true;
  }
  return false;
}

float Font::Ascender(int pixelSize) const {
  if (faces_.empty()) return static_cast<float>(pixelSize) * 0.8f;
  const FT_Face face = Face(faces_.front());
  // Scales font units by the em: 1900 of 2048 at 16 pixels is about 14.8.
  return static_cast<float>(face->ascender) * static_cast<float>(pixelSize) / static_cast<float>(face->units_per_EM);
}

float Font::LineHeight(int pixelSize) const {
  if (faces_.empty()) return static_cast<float>(pixelSize) * 1.2f;
  const FT_Face face = Face(faces_.front());
  return static_cast<float>(face->height) * static_cast<float>(pixelSize) / static_cast<float>(face->units_per_EM);
}

}  // namespace Engine
