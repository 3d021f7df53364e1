/*
 * Writes a report as one header line and its text, and splits it again at the first line break, so
 * the text may hold line breaks of its own.
 */
#include "engine/WebviewReport.h"

namespace Engine {

std::string WebviewReport::Encode(View view, bool bySelf, const WebOrigin& origin, std::string_view text) {
  std::string argument = view == View::Activity ? "activity " : "webview ";
  argument += bySelf ? std::string("self") : origin.Text();
  argument += '\n';
  argument += text;
  return argument;
}

WebviewReport WebviewReport::Decode(std::string_view argument) {
  WebviewReport report;
  const std::size_t lineEnd = argument.find('\n');
  const std::string_view header = argument.substr(0, lineEnd);
  const std::size_t space = header.find(' ');
  const std::string_view viewName = header.substr(0, space);
  const bool known = viewName == "webview" || viewName == "activity";
  // Without a line break or a space, find gave npos and the cuts above ran to the end, so the
  // tests can wait until here.
  if (lineEnd == std::string_view::npos || space == std::string_view::npos || !known) {
    report.text = std::string(argument);
    return report;
  }
  report.view = viewName == "activity" ? View::Activity : View::Webview;
  const std::string_view originText = header.substr(space + 1);
  if (originText == "self") {
    report.bySelf = true;
  } else if (originText != "null") {
    // "null" needs no branch, as the default origin is opaque.
    report.origin = WebOrigin::OfAddress(originText);
  }
  report.text = std::string(argument.substr(lineEnd + 1));
  return report;
}

}  // namespace Engine
