#pragma once
// Font: FreeType faces tried in order for each character, so that a Latin
// face can be completed by a CJK one. Metrics (ascender, line height) come
// from the first face that loaded. A face file that cannot be read is an
// error in the log naming it; a font with no face renders nothing.

#include <cstdint>
#include <string>
#include <vector>

namespace Engine {

class Font {
 public:
  // A character's coverage bitmap, rows top to bottom.
  struct Bitmap {
    bool found = false;  // some face has the character
    int width = 0;
    int height = 0;
    int left = 0;  // from the pen to the bitmap's left edge
    int top = 0;   // from the baseline up to the bitmap's top edge
    float advance = 0.0f;
    std::vector<std::uint8_t> coverage;
  };

  explicit Font(const std::vector<std::string>& facePaths);
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;
  ~Font();

  int FaceCount() const { return static_cast<int>(faces_.size()); }
  // Whether any face has the character.
  bool Has(char32_t code) const;
  // Renders the character at pixelSize; false (out.found false) when no
  // face has it.
  bool Render(char32_t code, int pixelSize, Bitmap& out);
  float Ascender(int pixelSize) const;
  float LineHeight(int pixelSize) const;

 private:
  void* library_ = nullptr;
  std::vector<void*> faces_;
};

}  // namespace Engine
