/*
 * Runs HTTP exchanges side by side on libcurl's multi interface, driven by polling. getModule()
 * sets up an easy handle that carries a pointer back to its module and joins it to the shared
 * multi handle; isDone() then polls, which advances other modules' transfers too. Reply bytes
 * arrive through the two callbacks straight in the module's members. When a transfer ends, Poll()
 * finds the module through that pointer, takes it off and calls Finish() to record the outcome.
 */
#include "sdk/VelkConnModule.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>

#include "sdk/VelkUtility.h"

namespace Velk {

// The process's one multi handle and the exchanges it holds.
class CurlMulti {
 public:
  static CurlMulti& Get() {
    static CurlMulti multi;
    return multi;
  }
  void Add(VelkConnModule* module) {
    curl_multi_add_handle(multi_, static_cast<CURL*>(module->easy_));
    ++inFlight_;
  }
  // Called from Poll() when a transfer ends, or from the destructor while it is still in flight.
  // Finish() sets done_, which keeps the destructor from removing the handle a second time and
  // wrapping the unsigned count.
  void Remove(VelkConnModule* module) {
    curl_multi_remove_handle(multi_, static_cast<CURL*>(module->easy_));
    --inFlight_;
  }
  void Poll() {
    int running = 0;
    curl_multi_perform(multi_, &running);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
      if (message->msg != CURLMSG_DONE) continue;
      char* owner = nullptr;
      curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &owner);
      // Copied out before Remove(), because taking the handle off invalidates the message.
      const CURLcode code = message->data.result;
      auto* module = reinterpret_cast<VelkConnModule*>(owner);
      Remove(module);
      module->Finish(static_cast<int>(code));
    }
  }
  std::size_t InFlight() const { return inFlight_; }

 private:
  CurlMulti() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi_ = curl_multi_init();
  }
  ~CurlMulti() { curl_multi_cleanup(multi_); }
  CURLM* multi_ = nullptr;
  std::size_t inFlight_ = 0;
};

namespace {

// Returning anything but the full size makes libcurl fail the transfer with a write error.
size_t CollectBody(char* data, size_t size, size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

// Takes one header line per call: "Content-Type: text/html" is stored under "content-type" as
// "text/html". A status line such as "HTTP/1.1 200 OK" has no colon and is skipped. A repeated
// name keeps the last value.
size_t CollectHeader(char* data, size_t size, size_t count, void* user) {
  const std::string_view line(data, size * count);
  const std::size_t colon = line.find(':');
  if (colon != std::string_view::npos) {
    std::string name(line.substr(0, colon));
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
    while (!value.empty() && (value.back() == '\r' || value.back() == '\n' || value.back() == ' ')) value.remove_suffix(1);
    (*static_cast<std::map<std::string, std::string>*>(user))[name] = std::string(value);
  }
  return size * count;
}

}  // namespace

VelkConnModule::VelkConnModule(std::string url) : url_(std::move(url)) {}

VelkConnModule::VelkConnModule(std::string url, std::string_view bodyText, const HeaderTable& headers)
    : url_(std::move(url)), post_(true), body_(VelkUtility::StringToBytes(bodyText)), headers_(headers) {}

// Signed partner requests
VelkConnModule::VelkConnModule(std::string url, RawRequest request)
    : url_(std::move(url)), post_(request.post), body_(std::move(request.bodyBytes)), headers_(std::move(request.headers)) {}

VelkConnModule::~VelkConnModule() {
  if (started_ && !done_) CurlMulti::Get().Remove(this);
  if (easy_ != nullptr) curl_easy_cleanup(static_cast<CURL*>(easy_));
  if (headerList_ != nullptr) curl_slist_free_all(static_cast<curl_slist*>(headerList_));
}

VelkConnModule* VelkConnModule::getModule() {
  if (started_) return this;
  started_ = true;
  // Fetched before curl_easy_init() because the first Get() runs curl_global_init().
  CurlMulti& multi = CurlMulti::Get();
  CURL* easy = curl_easy_init();
  easy_ = easy;
  curl_easy_setopt(easy, CURLOPT_URL, url_.c_str());
  curl_easy_setopt(easy, CURLOPT_PRIVATE, reinterpret_cast<char*>(this));
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, 10L);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &CollectBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &reply_);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &CollectHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, &responseHeaders_);
  if (post_) {
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    // The size is given explicitly because UTF-16LE text holds zero bytes: "Hi" is 48 00 69 00,
    // which strlen would cut to one byte. libcurl does not copy the body, so body_ must stay
    // unchanged until the transfer ends.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body_.size()));
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body_.data());
    curl_slist* list = nullptr;
    for (const auto& [name, value] : headers_) list = curl_slist_append(list, (name + ": " + value).c_str());
    // No "Expect: 100-continue" round trip before a large body.
    list = curl_slist_append(list, "Expect:");
    headerList_ = list;
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, list);
  }
  // Signed partner requests: a GET with headers.
  if (!post_ && !headers_.empty()) {
    curl_slist* list = nullptr;
    for (const auto& [name, value] : headers_) list = curl_slist_append(list, (name + ": " + value).c_str());
    headerList_ = list;
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, list);
  }
  multi.Add(this);
  return this;
}

bool VelkConnModule::isDone() {
  if (!done_ && started_) CurlMulti::Get().Poll();
  return done_;
}

// A transport failure takes precedence over the status, which stays 0 if no response came. A 404
// gives "HTTP status 404"; a 302 leaves the error empty.
void VelkConnModule::Finish(int curlCode) {
  done_ = true;
  curl_easy_getinfo(static_cast<CURL*>(easy_), CURLINFO_RESPONSE_CODE, &statusCode_);
  if (curlCode != CURLE_OK) {
    error_ = curl_easy_strerror(static_cast<CURLcode>(curlCode));
  } else if (statusCode_ >= 400) {
    error_ = "HTTP status " + std::to_string(statusCode_);
  }
}

std::size_t VelkConnModule::InFlight() { return CurlMulti::Get().InFlight(); }

}  // namespace Velk
