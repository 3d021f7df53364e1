/*
 * Draws a finished shot as an SVG text built wholly in memory and then written to the file at
 * once. The cushions and pockets first set the visible frame, which then maps table positions to
 * pixels. SVG paints later elements over earlier ones, so the order of output is the order of
 * layers: background, bed, cushions, pockets, paths, balls, title.
 */
#include "SvgPicture.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace ShotRunner {

namespace {

constexpr float kScale = 20.0f;  // pixels per length unit (a ball diameter)
// In table units, not pixels: 1.5 units become 30 pixels at the scale above.
constexpr float kMargin = 1.5f;

const char* const kColours[16] = {"#ffffff", "#f2c500", "#1f4fd1", "#d62d20", "#6a2c91", "#f07d00", "#0f8a3c",
                                  "#8b1a1a", "#111111", "#e8d44d", "#4f7be8", "#ef6b5f", "#a277c4", "#f7a94d",
                                  "#48b874", "#c0504d"};

std::string Num(float v) {
  // Longer numbers are cut at 31 characters by snprintf instead of running past the buffer.
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(v));
  return buffer;
}

// Text as XML character data.
std::string Escape(const std::string& text) {
  // Each input character is looked at once, so the ampersand of an inserted entity is not escaped
  // again. Quotes pass unchanged, which suits element text but not an attribute value.
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
  return out;
}

struct Frame {
  float minX, maxX, minZ, maxZ;
  // The left edge of the frame becomes pixel 0: with minX at -10.8, an x of -9.3 lands at 30.
  float X(float x) const { return (x - minX) * kScale; }
  // The foot of the table (+z) at the top.
  float Y(float z) const { return (maxZ - z) * kScale; }
};

}  // namespace

bool WriteSvg(const std::filesystem::path& file, const Orvane::PoolPhysics::TableLayout& layout,
              const std::vector<BallPath>& paths, const std::string& title, std::string& error) {
  Frame f{0, 0, 0, 0};
  // The first point replaces the zero frame; growing from zeros would always pull the origin into
  // the picture.
  bool any = false;
  auto grow = [&](float x, float z, float pad) {
    if (!any) {
      f = {x - pad, x + pad, z - pad, z + pad};
      any = true;
    }
    f.minX = std::min(f.minX, x - pad);
    f.maxX = std::max(f.maxX, x + pad);
    f.minZ = std::min(f.minZ, z - pad);
    f.maxZ = std::max(f.maxZ, z + pad);
  };
  for (const auto& c : layout.cushions) {
    for (const auto& p : c.points) grow(p.x, p.z, kMargin);
  }
  for (const auto& p : layout.pockets) grow(p.position.x, p.position.z, kMargin);
  // A layout with no points still gets a frame: 20 by 20 units around the origin, or 400 by 400
  // pixels before the title strip.
  if (!any) grow(0, 0, 10);

  std::ostringstream svg;
  const float width = (f.maxX - f.minX) * kScale;
  // The extra 30 pixels are a strip below the table for the title.
  const float height = (f.maxZ - f.minZ) * kScale + 30.0f;
  svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << Num(width) << "\" height=\"" << Num(height)
      << "\" viewBox=\"0 0 " << Num(width) << " " << Num(height) << "\">\n";
  svg << "<rect x=\"0\" y=\"0\" width=\"" << Num(width) << "\" height=\"" << Num(height) << "\" fill=\"#3b2416\"/>\n";
  // The bed: inside the rail noses.
  svg << "<rect x=\"" << Num(f.X(-9.3f)) << "\" y=\"" << Num(f.Y(18.0f)) << "\" width=\"" << Num(18.6f * kScale)
      << "\" height=\"" << Num(36.0f * kScale) << "\" fill=\"#1d6b3a\"/>\n";
  for (const auto& c : layout.cushions) {
    svg << "<polyline fill=\"none\" stroke=\"#7fbf7f\" stroke-width=\"3\" points=\"";
    for (const auto& p : c.points) svg << Num(f.X(p.x)) << "," << Num(f.Y(p.z)) << " ";
    svg << "\"/>\n";
  }
  for (const auto& p : layout.pockets) {
    // The same ratio as in CheckBallOnTable, in single precision: a factor of 1 gives about 2.19
    // units, or 43.86 pixels.
    const float radius = 0.5f / 0.228f * p.radiusFactor;
    svg << "<circle cx=\"" << Num(f.X(p.position.x)) << "\" cy=\"" << Num(f.Y(p.position.z)) << "\" r=\""
        << Num(radius * kScale) << "\" fill=\"#000000\" fill-opacity=\"0.75\"/>\n";
  }
  for (const BallPath& path : paths) {
    // The cast and the remainder keep the index within the 16 colours for any id: 16 shares the
    // colour of 0, and -1 ends up at 15.
    const char* colour = kColours[static_cast<std::size_t>(path.id) % 16];
    if (path.points.size() >= 2) {
      svg << "<polyline fill=\"none\" stroke=\"" << colour << "\" stroke-width=\"1.5\" stroke-opacity=\"0.85\" points=\"";
      for (const auto& p : path.points) svg << Num(f.X(p.x)) << "," << Num(f.Y(p.z)) << " ";
      svg << "\"/>\n";
    }
  }
  // A second pass over the paths, so that no line is drawn across a ball. A path without points
  // has no end position and is skipped.
  for (const BallPath& path : paths) {
    if (path.points.empty()) continue;
    const char* colour = kColours[static_cast<std::size_t>(path.id) % 16];
    const Engine::Vector3& end = path.points.back();
    svg << "<circle cx=\"" << Num(f.X(end.x)) << "\" cy=\"" << Num(f.Y(end.z)) << "\" r=\"" << Num(0.5f * kScale)
        << "\" fill=\"" << (path.potted ? "none" : colour) << "\" stroke=\"" << (path.potted ? colour : "#000000")
        << "\" stroke-width=\"1\"/>\n";
    // The y of SVG text is its baseline, so the number is moved down 3.5 pixels to sit near the
    // ball's middle.
    svg << "<text x=\"" << Num(f.X(end.x)) << "\" y=\"" << Num(f.Y(end.z) + 3.5f)
        << "\" font-family=\"sans-serif\" font-size=\"9\" text-anchor=\"middle\" fill=\""
        << (path.id == 0 || path.potted ? "#000000" : "#ffffff") << "\">" << path.id << "</text>\n";
  }
  svg << "<text x=\"6\" y=\"" << Num(height - 10.0f) << "\" font-family=\"sans-serif\" font-size=\"12\" fill=\"#ffffff\">"
      << Escape(title) << "</text>\n";
  svg << "</svg>\n";

  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) {
    error = "cannot write " + file.string();
    return false;
  }
  out << svg.str();
  // Buffered text may reach the disk only on closing, so the test comes after it. The stream keeps
  // an earlier write error, and one test covers both.
  out.close();
  if (!out) {
    error = "cannot write " + file.string();
    return false;
  }
  return true;
}

}  // namespace ShotRunner
