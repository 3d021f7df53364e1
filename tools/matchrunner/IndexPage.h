#pragma once
// IndexPage: DIR/index.html of a match's pictures, for a person to look
// through the match in a browser: the title, the summary lines, then every
// turn's picture in order, each with its caption line. Every text is
// escaped for HTML; the pictures are linked by their file names, relative
// to the page.

#include <filesystem>
#include <string>
#include <vector>

namespace MatchRunner {

struct IndexEntry {
  std::string picture;  // "turn-001.svg"
  std::string caption;
};

// The page's text.
std::string IndexPageText(const std::string& title, const std::vector<std::string>& summary,
                          const std::vector<IndexEntry>& entries);
// Writes the page; false with a message when the file cannot be written.
bool WriteIndexPage(const std::filesystem::path& file, const std::string& title,
                    const std::vector<std::string>& summary, const std::vector<IndexEntry>& entries,
                    std::string& error);

}  // namespace MatchRunner
