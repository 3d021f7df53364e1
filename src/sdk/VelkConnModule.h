#pragma once
// VelkConnModule: one HTTP exchange with the platform, on libcurl's multi
// interface.
//
// Every exchange of the process joins one multi handle; nothing blocks: the
// request routines ask isDone() on every frame, and each call lets libcurl
// move every exchange in flight as far as the sockets allow at once, so that
// several exchanges run side by side on the main thread.
//
// Two forms: a GET of a URL with no body and no extra headers; and a POST of
// a text body with a header table. The POST's bytes are the UTF-16LE code
// units of the text (two bytes a character, low byte first, no byte-order
// mark); its upload type is "application/x-www-form-urlencoded", and then
// every entry of the header table is set as a request header in the table's
// order, so an explicit "Content-type" takes the upload type's place on the
// wire. The reply is collected whole in memory.
//
// Outcome: error() is empty on success; a transport failure gives libcurl's
// text, and an HTTP error status (400 and above) counts as an error with the
// text "HTTP status " + the code. Loopback addresses are never sent through a
// proxy. Destroying an exchange in flight abandons it. Main thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Velk {

class VelkConnModule {
 public:
  using HeaderTable = std::vector<std::pair<std::string, std::string>>;

  explicit VelkConnModule(std::string url);
  VelkConnModule(std::string url, std::string_view bodyText, const HeaderTable& headers);
  // Signed partner requests: the body's bytes go as given (a form text, or
  // nothing for a GET), and the header table is set on either method.
  struct RawRequest {
    bool post = false;
    std::string bodyBytes;
    HeaderTable headers;
  };
  VelkConnModule(std::string url, RawRequest request);
  VelkConnModule(const VelkConnModule&) = delete;
  VelkConnModule& operator=(const VelkConnModule&) = delete;
  ~VelkConnModule();

  // Starts the exchange (once; later calls do nothing) and gives it.
  VelkConnModule* getModule();
  VelkConnModule* getConn() { return this; }
  // Moves the exchanges in flight, then tells whether this one has ended.
  bool isDone();
  const std::string& error() const { return error_; }
  const std::string& text() const { return reply_; }
  const std::map<std::string, std::string>& responseHeaders() const { return responseHeaders_; }
  long statusCode() const { return statusCode_; }
  const std::string& url() const { return url_; }
  bool isPost() const { return post_; }
  // The bytes a POST sends.
  const std::string& bodyBytes() const { return body_; }

  // Exchanges started and not yet ended, in the whole process.
  static std::size_t InFlight();

 private:
  friend class CurlMulti;
  void Finish(int curlCode);

  std::string url_;
  bool post_ = false;
  std::string body_;
  HeaderTable headers_;
  void* easy_ = nullptr;
  void* headerList_ = nullptr;
  bool started_ = false;
  bool done_ = false;
  std::string error_;
  std::string reply_;
  long statusCode_ = 0;
  std::map<std::string, std::string> responseHeaders_;
};

}  // namespace Velk
