#pragma once
// VelkSocketClient: the platform's socket protocol over one transport
// connection (Lib::SocketClient).
//
// It connects and authorises the connection with the platform id and token
// of a VelkClient ({"cmd":"auth","sn":…,"data":{"velk_id":…,"velk_token":…}},
// authorised when the reply's "data" has "status" 0), sends requests with
// serial numbers ({"cmd","sn","data"?,"sys"?}; ver2 sends the JSON text, ver1
// its Base64), matches a reply ("ret" = the request's "cmd", "sn" = its
// serial number) to its request, optionally sends the heartbeat "alive", and
// delivers every event on the main thread.
//
// Every request with a callback gets exactly one callback: 0 with the reply,
// -1 after the request time-out without one (or when the connection ends
// before it), -2 when sent without a connection. A reply is claimed on the
// receive thread in one step under the table's write lock, so a reply and a
// time-out arriving together give one callback; a claimed request's callback
// fires with its reply whether or not a message callback is set, and when the
// connection ends with events still queued, the request callbacks of the
// dropped messages fire first, then the close callback.
//
// Threads: the raw-TCP transport's receive thread runs only _onOpen, _onMsg
// (parsing and the claim) and _onClose, each of which queues one event for
// the main-thread pump (mainProcess: at most iPackagePerFrame events per
// frame). The WebSocket transport gives its notices on the main thread, so
// there is no pump: the open notice sends the authorisation at once, a
// message is claimed and its callbacks run at once, and a failed connect or
// authorisation gives the open callback with nothing, then the close
// callback;
// their errors reach the main thread through Loom. Everything else (serial
// numbers, sending, the caller's callbacks, the routines on
// VelkUtility::StartAsync) runs on the main thread. What the receive thread
// touches lives in the Inbox, shared with it, so the client may be destroyed
// on the main thread at any time; its routines then end on their next frame
// without calling anything.
//
// Error lines are the source, " \n " and the exception's message (C++
// exceptions carry no stack trace). No line carries a package's text.

#include <atomic>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/Routine.h"
#include "sdk/VelkClient.h"
#include "sdk/socket/ConcurrentSortedDictionary.h"
#include "sdk/socket/SocketClient.h"
#include "sdk/socket/SocketProtocalVersion.h"
#include "sdk/socket/TableInfo.h"
#include "sdk/socket/TableReplies.h"
#include "sdk/wire/Json.h"

namespace Velk {

class VelkSocketClient {
 public:
  using Json = Wire::Json;
  using CallBackSocketEvent = std::function<void(VelkSocketClient* client)>;
  using CallBackSocketData = std::function<void(VelkSocketClient* client, const Json& json)>;
  using CallBackSocketWithError = std::function<void(VelkSocketClient* client, const std::optional<Json>& json,
                                                     int32_t errorCode, const Json& cmd_json, double costTimeMS)>;
  using CallBackSocketErrorEvent =
      std::function<void(VelkSocketClient* client, const std::string& source, std::exception_ptr ex)>;

  using TableInfo = Velk::TableInfo;
  // (client, reply data or null, status, host, port, message, secure)
  using CallBackSocketConnectInfo =
      std::function<void(VelkSocketClient* client, const Json& json, int32_t status, const std::string& ip,
                         int32_t port, const std::string& msg, bool isWebSocketSecure)>;
  // (client, reply data or null, status, rows, message)
  using CallBackSocketTablesList = std::function<void(VelkSocketClient* client, const Json& json, int32_t status,
                                                      const std::vector<TableInfo>& tables, const std::string& msg)>;

  enum class SocketEventType : int32_t { open = 0, auth = 1, msg = 2, close = 3, error = 4 };

  // One pending request. m_isWaiting changes only under the table's write
  // lock; the other fields are fixed once the request is recorded.
  struct RequestData {
    std::string m_cmd_key;
    bool m_isWaiting = true;
    Json m_json;
    CallBackSocketWithError m_callback;
    int64_t m_time = 0;  // local wall-clock milliseconds (WallClock)
  };

  // One queued event of a raw-TCP connection.
  struct SocketEvent {
    SocketEventType m_type = SocketEventType::open;
    std::optional<std::string> m_data;  // the message text, or the auth reply's text
    std::shared_ptr<RequestData> m_reqData;
    std::optional<Json> m_respJson;
    double m_costTimeMS = 0.0;
  };

  // What the transport's receive thread shares with the client.
  struct Inbox;

  // Raises std::invalid_argument "velkclient is null" without a client.
  VelkSocketClient(std::shared_ptr<VelkClient> velkclient, int32_t bufferSize, int32_t timeoutMS,
                   int32_t aliveTimeoutMS, bool isWebSocket, int32_t iConnectTimeoutMS,
                   Lib::SocketProtocalVersion iProtocalVersion, std::map<std::string, std::string> dictIPMap,
                   bool isSocketNoDelay, bool bIsIPV6, int32_t iPackagePerFrame);
  VelkSocketClient(const VelkSocketClient&) = delete;
  VelkSocketClient& operator=(const VelkSocketClient&) = delete;
  ~VelkSocketClient();

  bool IsConnected() const;
  void tryConnect(const std::string& ip, int32_t port, bool isWebSocketSecure, CallBackSocketEvent onOpen,
                  CallBackSocketData onMsg, CallBackSocketEvent onClose, CallBackSocketErrorEvent onError);
  void sendCmd(const std::string& cmd, const std::optional<Json>& data = std::nullopt,
               const std::optional<std::string>& sysname = std::nullopt, CallBackSocketWithError callback = nullptr);
  void sendMsg(const std::string& text);
  void closeSocket();
  std::shared_ptr<Lib::SocketClient> getSocketClient() const;

  // Table discovery and joining (VelkSocketClientTables.cpp).
  //
  // The three platform commands of the system "table" ("connect", "tables",
  // "table") go through the platform client's SendCmd and raise
  // std::runtime_error "velkclient is null or not authed" while it has no
  // platform token; without a callback they do nothing. Each call keeps its
  // callback under the serial number its command is sent with, drawn before
  // the command is sent, so that every reply reaches its own caller in
  // whatever order the exchanges finish. The replies are read by
  // TableReplies; a reply that cannot be read is reported (the error
  // callback and an error line) and answered with -1 and the failure's text.
  //
  // The three socket requests "any", "new" and "join" of the system "table"
  // answer as sendCmd does.
  //
  // tableFastJoin chains connect info, connect and authorisation (with
  // auth_exdata as the request's "exdata", kept for later connections), and
  // "any", and ends in at most one call of onConnected: the client and the
  // reply when the reply's "data"."status" is 0; otherwise no client (a
  // failed "any" closes the transport, and the close callback follows). A
  // connect-info status other than 0 is added to the reply data as
  // "cmd_status". With an address map, a host that is a literal IP address
  // and its port are looked up as "address:port" (the address in its
  // canonical text form) and replaced by the mapped "address:port". A fast
  // join started while another is in flight on this client answers its own
  // onConnected at once with no client and no data; the first one goes on.
  void getConnectInfo(CallBackSocketConnectInfo callback, const std::optional<std::string>& table_type = std::nullopt,
                      const std::optional<Json>& exdata = std::nullopt);
  void getTablesList(CallBackSocketTablesList callback, int32_t limit, int32_t page,
                     const std::optional<std::string>& table_type = std::nullopt,
                     const std::optional<Json>& exdata = std::nullopt);
  void getTableInfo(CallBackSocketConnectInfo callback, const std::string& table_id,
                    const std::optional<Json>& exdata = std::nullopt);
  void tableAny(CallBackSocketWithError callback, const std::optional<std::string>& table_type = std::nullopt,
                const std::optional<Json>& exdata = std::nullopt);
  void tableNew(CallBackSocketWithError callback, const std::optional<std::string>& table_type = std::nullopt,
                const std::optional<Json>& exdata = std::nullopt);
  void tableJoin(const std::string& table_id, CallBackSocketWithError callback,
                 const std::optional<Json>& exdata = std::nullopt);
  void tableFastJoin(CallBackSocketData onConnected, CallBackSocketData onMsg, CallBackSocketEvent onClose,
                     const std::optional<std::string>& table_type = std::nullopt,
                     const std::optional<Json>& join_exdata = std::nullopt,
                     const std::optional<Json>& conninfo_exdata = std::nullopt,
                     const std::optional<Json>& auth_exdata = std::nullopt, CallBackSocketErrorEvent onError = nullptr);
  // Table commands sent and not yet answered, of the three kinds together.
  std::size_t PendingTableCommands() const {
    return m_cbQueueTablesList.size() + m_cbQueueConnectInfo.size() + m_cbQueueTableInfo.size();
  }
  bool FastJoinInFlight() const { return m_fastJoinInFlight; }
  const std::optional<Json>& AuthExdata() const { return m_auth_exdata; }

  // Requests waiting for their reply or time-out.
  std::size_t PendingRequests() const;

  // One received message as the client reads it: with ver1 every NUL is
  // removed; surrounding white space is trimmed; ver2 parses the text as
  // JSON, ver1 decodes it (Base64, then JSON); "ret" and "sn" are read as
  // text. Nothing for a text that is empty after trimming; raises on one
  // that does not decode.
  struct ReceivedMessage {
    std::string text;  // the trimmed text
    Json json;
    std::string ret;
    std::string sn;
  };
  static std::optional<ReceivedMessage> ReadMessage(Lib::SocketProtocalVersion version, const std::string& body);

  static Json string2json(const std::string& text);  // raises on a text that is not JSON
  static std::string encode(const Json& json);
  static Json decode(const std::string& text);  // raises on bad Base64 or JSON

  // The next serial number (main thread).
  static int64_t getSN();
  // The local wall-clock time in milliseconds (local time read as if it were
  // UTC), which serial numbers and request ages read; a test may replace it
  // (an empty function restores the device clock).
  static void SetWallClock(std::function<int64_t()> clock);
  static int64_t WallClock();
  // Restarts the serial counter (tests).
  static void ResetSerials() { SN_SEED = 0; }

  // The eleven settings, as given.
  int32_t BufferSize() const { return m_bufferSize; }
  int32_t TimeoutMS() const { return m_timeout; }
  int32_t AliveTimeoutMS() const { return m_alivetimeout; }
  bool IsWebSocket() const { return m_bIsWebSocket; }
  int32_t ConnectTimeoutMS() const { return m_iConnectTimeoutMS; }
  Lib::SocketProtocalVersion Version() const { return m_pVersion; }
  const std::map<std::string, std::string>& IPMap() const { return m_dictIPMap; }
  bool IsSocketNoDelay() const { return m_bIsSocketNoDelay; }
  bool IsIPV6() const { return m_bIsIPV6; }
  int32_t PackagePerFrame() const { return m_iPackagePerFrame; }

 private:
  Engine::Routine mainProcess(std::weak_ptr<int> life);
  Engine::Routine sendProcess(std::weak_ptr<int> life);
  Engine::Routine aliveProcess(std::weak_ptr<int> life);
  Engine::Routine _WaitCloseTimeout(std::weak_ptr<int> life);

  void _callback_onAuth(const std::optional<Json>& json, int32_t errorCode);
  // The WebSocket transport's notices (main thread).
  void _onOpen();
  void _onMsg(const std::string& body);
  void _onClose();
  // A WebSocket connect or authorisation failed: the open callback with
  // nothing, the transport closed and dropped, then the close callback.
  void EndWebSocketAttempt();
  void _onError(const std::string& source, std::exception_ptr ex);
  // Reports from any thread: direct on the main thread, else through Loom.
  void ReportAnyThread(const std::string& source, std::exception_ptr ex);
  void SendAuth();
  void HandleAuthEvent(const SocketEvent& event);
  void HandleMsgEvent(const SocketEvent& event);
  void FireOpen(bool success);
  void FireClose();
  void CloseAndDropTransport();
  void FireRequest(const std::shared_ptr<RequestData>& request, const std::optional<Json>& json, int32_t code,
                   double cost, const char* source);

  // Table discovery (VelkSocketClientTables.cpp).
  enum class InfoKind { Connect, Table };
  // Sends the platform command "table"/cmdName under a serial number drawn
  // first; keep(sn) stores the callback before the command leaves, and the
  // reply goes to handle with the same serial number (nothing once this
  // client is gone).
  template <class Callbacks>
  void SendTableCommand(const std::string& cmdName, Json data, Callbacks& callbacks,
                        typename Callbacks::mapped_type callback,
                        void (VelkSocketClient::*handle)(VelkClient::ResultStatus, const std::optional<Json>&,
                                                         const std::string&));
  void _onConnectInfo(VelkClient::ResultStatus status, const std::optional<Json>& data, const std::string& sn);
  void _onTableInfo(VelkClient::ResultStatus status, const std::optional<Json>& data, const std::string& sn);
  void _onTablesList(VelkClient::ResultStatus status, const std::optional<Json>& data, const std::string& sn);
  void OnInfo(InfoKind kind, CallBackSocketConnectInfo callback, VelkClient::ResultStatus status,
              const std::optional<Json>& data);
  void _onConnectInfo_Fast(VelkSocketClient* client, const Json& json, int32_t status, const std::string& ip,
                           int32_t port, const std::string& msg, bool isWebSocketSecure);
  void _onConnectOpen(VelkSocketClient* client);
  void _onTableAny(VelkSocketClient* client, const std::optional<Json>& json, int32_t errorCode);
  void FinishFastJoin(VelkSocketClient* client, const Json& data);
  TableReplies::Transport TableTransport() const;

  static inline int64_t SN_SEED = 0;
  static inline std::shared_ptr<VelkClient> VELKCLIENT;

  bool m_isClosed = false;
  std::shared_ptr<VelkClient> m_velkclient;
  std::string m_ip;
  int32_t m_port = 0;
  int32_t m_bufferSize;
  int32_t m_iConnectTimeoutMS;
  int32_t m_timeout;
  int32_t m_alivetimeout;
  bool m_bIsWebSocket;
  bool m_bIsIPV6;
  std::map<std::string, std::string> m_dictIPMap;
  CallBackSocketData m_cbOnMsg;
  CallBackSocketEvent m_cbOnOpen;
  CallBackSocketEvent m_cbOnClose;
  CallBackSocketErrorEvent m_cbonError;
  Lib::SocketProtocalVersion m_pVersion;
  bool m_bIsSocketNoDelay;
  int32_t m_iPackagePerFrame;

  // Table discovery: the callbacks of the commands in flight, by serial
  // number, and the fast join's callbacks and extra data.
  std::map<std::string, CallBackSocketTablesList> m_cbQueueTablesList;
  std::map<std::string, CallBackSocketConnectInfo> m_cbQueueConnectInfo;
  std::map<std::string, CallBackSocketConnectInfo> m_cbQueueTableInfo;
  CallBackSocketData m_cbTableFastJoinConnected;
  CallBackSocketData m_cbTableFastJoinMsg;
  CallBackSocketEvent m_cbTableFastJoinClose;
  CallBackSocketErrorEvent m_cbTableFastJoinError;
  std::optional<std::string> m_table_type;
  std::optional<Json> m_join_exdata;
  std::optional<Json> m_auth_exdata;
  std::optional<Json> m_conninfo_exdata;
  bool m_fastJoinInFlight = false;

  std::shared_ptr<Inbox> inbox_;
  // Held by this client alone; the routines and queued reports hold weak
  // copies and do nothing once it is gone (checked on the main thread).
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

}  // namespace Velk
