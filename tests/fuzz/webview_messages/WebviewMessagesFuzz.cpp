// The web view's report text and page-script messages on any text: nothing
// raises; a report's text is the argument after a well-formed header, else
// all of it; a message that is Base64 decodes to valid UTF-8 with a data
// object ({"VelkClose": "VelkClose"} exactly for "VelkClose", otherwise the
// JSON library's own tree of the text when that is an object, else an empty
// one), one that is not reaches the game as received with no data; an origin read from any
// address is opaque or reads back from its own text to the same origin; and
// an encoded report reads back to its view, origin and text.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "engine/WebOrigin.h"
#include "engine/WebviewReport.h"
#include "sdk/VelkWebview.h"
#include "sdk/wire/Base64.h"
#include "sdk/wire/Json.h"
#include "sdk/wire/TextEncoding.h"
#include "support/TypedJson.h"

using Engine::WebOrigin;
using Engine::WebviewReport;
using Velk::VelkWebview;

namespace {

void CheckMessage(std::string_view text) {
  const VelkWebview::JsMessage message = VelkWebview::DecodeJsMessage(text);
  const bool base64 = Velk::Wire::TryBase64Decode(text).has_value();
  FUZZ_CHECK(message.base64 == base64);
  if (!base64) {
    FUZZ_CHECK(message.text == text && !message.data && !message.close);
    return;
  }
  FUZZ_CHECK(Velk::Wire::IsValidUtf8(message.text));
  FUZZ_CHECK(message.data.has_value() && message.data->is_object());
  FUZZ_CHECK(message.close == (message.text == "VelkClose"));
  if (message.close) {
    FUZZ_CHECK(Velk::Wire::JsonText(*message.data) == R"({"VelkClose":"VelkClose"})");
    return;
  }
  const Velk::Wire::Json tree = Velk::Wire::Json::parse(message.text, nullptr, false);
  const Velk::Wire::Json expected = !tree.is_discarded() && tree.is_object() ? tree : Velk::Wire::Json::object();
  FUZZ_CHECK(TestSupport::TypedJson(*message.data) == TestSupport::TypedJson(expected));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  const WebviewReport report = WebviewReport::Decode(input);
  FUZZ_CHECK(input.size() >= report.text.size());
  FUZZ_CHECK(input.substr(input.size() - report.text.size()) == report.text);
  FUZZ_CHECK(!report.bySelf || report.origin.opaque);
  CheckMessage(report.text);
  CheckMessage(input);

  const WebOrigin origin = WebOrigin::OfAddress(input);
  FUZZ_CHECK(origin.opaque == !origin.SameAs(origin));
  if (!origin.opaque) FUZZ_CHECK(WebOrigin::OfAddress(origin.Text()).SameAs(origin));

  for (const bool bySelf : {false, true}) {
    const WebviewReport back =
        WebviewReport::Decode(WebviewReport::Encode(WebviewReport::View::Activity, bySelf, origin, input));
    FUZZ_CHECK(back.view == WebviewReport::View::Activity && back.bySelf == bySelf && back.text == input);
    FUZZ_CHECK(bySelf ? back.origin.opaque : back.origin.SameAs(origin) == !origin.opaque);
  }
  return 0;
}
