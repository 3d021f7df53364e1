// The decoding of a 64 KiB page-script message as the web view receives it:
// the report's header, the Base64 text (65536 characters) of a JSON object
// of 48 KiB, its UTF-8 and its data object. Two kinds of page object:
//   TextRecords   64 records of an id, a title and a text of some 700
//                 characters (what a page's list or notice sends)
//   DenseObjects  some 1400 objects of three short members each, the
//                 costliest shape of that size for the JSON reader
// Each prints the time per message with a state hash: the FNV-1a hash of the
// last decoded text and of its data object's JSON text.

#include <benchmark/benchmark.h>

#include <string>

#include "SdkBenchSupport.h"
#include "engine/WebOrigin.h"
#include "engine/WebviewReport.h"
#include "sdk/VelkWebview.h"
#include "sdk/wire/Base64.h"

namespace {

using Velk::VelkWebview;

constexpr std::size_t kObjectBytes = 49152;  // 65536 Base64 characters

// Closes the list and fills the object to kObjectBytes with a padding member.
std::string Padded(std::string text) {
  text += R"(],"pad":")";
  text.append(kObjectBytes - text.size() - 2, 'x');
  text += "\"}";
  return text;
}

std::string TextRecords() {
  std::string body;
  while (body.size() < 680) body += "Die Kugel rollt über das grüne Tuch, 第八球 ";
  std::string text = R"({"records":[)";
  for (int i = 0; i < 64; ++i) {
    if (i > 0) text += ',';
    text += R"({"id":)" + std::to_string(i) + R"(,"title":"Notice )" + std::to_string(i) + R"(","text":")" + body + "\"}";
  }
  return Padded(text);
}

std::string DenseObjects() {
  std::string text = R"({"items":[)";
  for (int i = 0; text.size() < 48000; ++i) {
    if (i > 0) text += ',';
    text += R"({"id":)" + std::to_string(i) + R"(,"name":"item \u00e9)" + std::to_string(i) + R"(","ok":true})";
  }
  return Padded(text);
}

void Decode(benchmark::State& state, const std::string& object) {
  const std::string message = Velk::Wire::Base64Encode(object);
  const std::string argument = Engine::WebviewReport::Encode(
      Engine::WebviewReport::View::Webview, false, Engine::WebOrigin::OfAddress("https://pages.example/"), message);
  VelkWebview::JsMessage decoded;
  for (auto _ : state) {
    const Engine::WebviewReport report = Engine::WebviewReport::Decode(argument);
    decoded = VelkWebview::DecodeJsMessage(report.text);
    benchmark::DoNotOptimize(decoded.data);
  }
  uint64_t hash = BenchSupport::Fnv1a(1469598103934665603ull, decoded.text);
  hash = BenchSupport::Fnv1a(hash, decoded.data ? Velk::Wire::JsonText(*decoded.data) : std::string("none"));
  state.counters["message_chars"] = static_cast<double>(message.size());
  state.counters["state_hash"] = static_cast<double>(hash % 1000000007ull);
}

void BM_DecodeScriptMessage64KiB_TextRecords(benchmark::State& state) { Decode(state, TextRecords()); }
void BM_DecodeScriptMessage64KiB_DenseObjects(benchmark::State& state) { Decode(state, DenseObjects()); }
BENCHMARK(BM_DecodeScriptMessage64KiB_TextRecords)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeScriptMessage64KiB_DenseObjects)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
