/*
 * Builds the whole HTML page as one string, then writes that string to disk in a single step. The
 * text is made without touching a file, so the page can be had without writing it. Titles, summary
 * lines, picture names and captions pass through the same escaping on their way into the markup.
 */
#include "IndexPage.h"

#include <fstream>

namespace MatchRunner {

namespace {

// Works in one pass over the input, so the ampersand of an inserted entity is not escaped again.
// Both quote characters are covered because results also land inside quoted attributes.
std::string Escape(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace

std::string IndexPageText(const std::string& title, const std::vector<std::string>& summary,
                          const std::vector<IndexEntry>& entries) {
  std::string page =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" + Escape(title) +
      "</title>\n<style>\nbody { font-family: sans-serif; margin: 1em 2em; }\n"
      "figure { margin: 1.5em 0; }\nfigure img { max-width: 100%; height: 70vh; }\n"
      "figcaption { font-family: monospace; margin-top: 0.3em; }\n</style>\n</head>\n<body>\n<h1>" +
      Escape(title) + "</h1>\n";
  for (const std::string& line : summary) page += "<p>" + Escape(line) + "</p>\n";
  for (const IndexEntry& entry : entries) {
    page += "<figure>\n<img src=\"" + Escape(entry.picture) + "\" alt=\"" + Escape(entry.caption) +
            "\">\n<figcaption>" + Escape(entry.caption) + "</figcaption>\n</figure>\n";
  }
  page += "</body>\n</html>\n";
  return page;
}

bool WriteIndexPage(const std::filesystem::path& file, const std::string& title,
                    const std::vector<std::string>& summary, const std::vector<IndexEntry>& entries,
                    std::string& error) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << IndexPageText(title, summary, entries);
  // Closing flushes the buffer, so the check below also catches a late write error, as well as a
  // failed open.
  out.close();
  if (!out) {
    error = "cannot write " + file.string();
    return false;
  }
  return true;
}

}  // namespace MatchRunner
