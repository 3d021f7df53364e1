// Table discovery and joining of VelkSocketClient: the platform commands
// "table"/"connect", "tables" and "table", the socket requests "any", "new"
// and "join", and the fast join (see VelkSocketClient.h).

#include <arpa/inet.h>

#include <stdexcept>
#include <utility>

#include "sdk/VelkDebug.h"
#include "sdk/socket/ExceptionText.h"
#include "sdk/socket/VelkSocketClient.h"

namespace Velk {

namespace {

constexpr const char* kTableSystem = "table";


// The canonical text of a literal IP address; nothing for anything else.
std::optional<std::string> LiteralAddress(const std::string& host) {
  // Sixteen bytes hold an IPv6 address, the larger of the two kinds; an IPv4 address fills only
  // the first four. Converting to bytes and back gives different spellings of one IPv6 address,
  // such as long and shortened zero runs, the same text, so they find the same address map key. A
  // host name fails both conversions, with no DNS lookup.
  unsigned char bytes[16];
  char text[INET6_ADDRSTRLEN];
  if (inet_pton(AF_INET, host.c_str(), bytes) == 1) return std::string(inet_ntop(AF_INET, bytes, text, sizeof text));
  if (inet_pton(AF_INET6, host.c_str(), bytes) == 1) {
    return std::string(inet_ntop(AF_INET6, bytes, text, sizeof text));
  }
  return std::nullopt;
}

}  // namespace

// Gathers the settings the reply readers need beside the JSON itself. It uses m_velkclient without
// a null check: the reply handlers get here only after SendTableCommand has refused a null client.
TableReplies::Transport VelkSocketClient::TableTransport() const {
  return {m_bIsWebSocket, m_bIsIPV6, TableReplies::IsSecureUrl(m_velkclient->GameUrl())};
}

// The callbacks map and the handle method must belong together: handle searches its own fixed map
// for the serial number, so with another map it would find nothing, the caller would get no answer
// and the entry would stay counted in PendingTableCommands.
template <class Callbacks>
void VelkSocketClient::SendTableCommand(const std::string& cmdName, Json data, Callbacks& callbacks,
                                        typename Callbacks::mapped_type callback,
                                        void (VelkSocketClient::*handle)(VelkClient::ResultStatus,
                                                                         const std::optional<Json>&,
                                                                         const std::string&)) {
  // Checked before the callback, so a call without a token raises even when it has no callback and
  // would otherwise do nothing.
  if (!m_velkclient || m_velkclient->velkToken().empty()) {
    throw std::runtime_error("velkclient is null or not authed");
  }
  if (!callback) return;
  const std::string sn = m_velkclient->serialNum.GetNext();
  // Recorded before SendCmd, so a reply handed over while SendCmd is still running already finds
  // its entry.
  callbacks[sn] = std::move(callback);
  std::weak_ptr<int> life = life_;
  try {
    m_velkclient->SendCmd(
        kTableSystem, cmdName, std::move(data),
        [this, life, handle](const std::string&, VelkClient::ResultStatus status, const std::optional<Json>& velkData,
                             const std::string& replySn, const std::shared_ptr<VelkConnModule>&,
                             const std::optional<Json>&) {
          // The lambda holds a bare this, so life must be tested before any member is touched. The
          // reply's own serial number, not the captured one, selects the callback.
          if (!life.expired()) (this->*handle)(status, velkData, replySn);
        },
        sn, -1.0f);
  } catch (...) {
    // A command that failed to leave is answered by the exception alone. Without the erase its
    // callback would stay in the map and PendingTableCommands would count it as unanswered.
    callbacks.erase(sn);
    throw;
  }
}

void VelkSocketClient::getConnectInfo(CallBackSocketConnectInfo callback, const std::optional<std::string>& table_type,
                                      const std::optional<Json>& exdata) {
  Json data = Json::object();
  // An option that was not given leaves its key out of the request; it is not sent as null.
  if (table_type) data["type"] = *table_type;
  if (exdata) data["exdata"] = *exdata;
  SendTableCommand("connect", std::move(data), m_cbQueueConnectInfo, std::move(callback),
                   &VelkSocketClient::_onConnectInfo);
}

void VelkSocketClient::getTablesList(CallBackSocketTablesList callback, int32_t limit, int32_t page,
                                     const std::optional<std::string>& table_type, const std::optional<Json>& exdata) {
  Json data = Json::object();
  if (table_type) data["type"] = *table_type;
  if (exdata) data["exdata"] = *exdata;
  // Both numbers are sent as given, with no range check here.
  data["limit"] = limit;
  data["page"] = page;
  SendTableCommand("tables", std::move(data), m_cbQueueTablesList, std::move(callback),
                   &VelkSocketClient::_onTablesList);
}

void VelkSocketClient::getTableInfo(CallBackSocketConnectInfo callback, const std::string& table_id,
                                    const std::optional<Json>& exdata) {
  Json data = Json::object();
  data["id"] = table_id;
  if (exdata) data["exdata"] = *exdata;
  SendTableCommand("table", std::move(data), m_cbQueueTableInfo, std::move(callback),
                   &VelkSocketClient::_onTableInfo);
}

void VelkSocketClient::_onConnectInfo(VelkClient::ResultStatus status, const std::optional<Json>& data,
                                      const std::string& sn) {
  const auto found = m_cbQueueConnectInfo.find(sn);
  // A serial number with no entry is ignored, which covers a second reply to the same command: the
  // first one took the entry out.
  if (found == m_cbQueueConnectInfo.end()) return;
  CallBackSocketConnectInfo callback = std::move(found->second);
  // The entry goes before the callback runs, so the callback may send new table commands and
  // already sees PendingTableCommands without this one.
  m_cbQueueConnectInfo.erase(found);
  OnInfo(InfoKind::Connect, std::move(callback), status, data);
}

void VelkSocketClient::_onTableInfo(VelkClient::ResultStatus status, const std::optional<Json>& data,
                                    const std::string& sn) {
  const auto found = m_cbQueueTableInfo.find(sn);
  if (found == m_cbQueueTableInfo.end()) return;
  CallBackSocketConnectInfo callback = std::move(found->second);
  m_cbQueueTableInfo.erase(found);
  OnInfo(InfoKind::Table, std::move(callback), status, data);
}

void VelkSocketClient::OnInfo(InfoKind kind, CallBackSocketConnectInfo callback, VelkClient::ResultStatus status,
                              const std::optional<Json>& data) {
  // Missing data becomes a JSON null, so the callback gets a valid object reference in every case.
  const Json json = data.value_or(Json());
  TableReplies::ConnectInfo info;
  if (status != VelkClient::ResultStatus::Ok) {
    // A failed exchange is not parsed: the callback gets the platform status as its number, the
    // raw data, and the address fields as ConnectInfo initialises them.
    info.status = static_cast<int32_t>(status);
  } else {
    try {
      info = TableReplies::ReadConnectInfo(json, TableTransport());
    } catch (...) {
      const std::exception_ptr ex = std::current_exception();
      _onError(kind == InfoKind::Connect ? "VelkSocketClient.onConnectInfo" : "VelkSocketClient._onTableInfo", ex);
      // An unreadable reply replaces whatever was set before with status -1, an empty host, port 0
      // and the failure's text, so no half-read address reaches the caller.
      info = {-1, {}, 0, ExceptionText(ex), false};
    }
  }
  // The caller's callback runs once, outside the reading: its own failure is
  // reported, never answered a second time.
  try {
    callback(this, json, info.status, info.ip, info.port, info.msg, info.isWebSocketSecure);
  } catch (...) {
    _onError(kind == InfoKind::Connect ? "VelkSocketClient.onConnectInfo.callback"
                                       : "VelkSocketClient._onTableInfo.callback",
             std::current_exception());
  }
}

void VelkSocketClient::_onTablesList(VelkClient::ResultStatus status, const std::optional<Json>& data,
                                     const std::string& sn) {
  const auto found = m_cbQueueTablesList.find(sn);
  if (found == m_cbQueueTablesList.end()) return;
  CallBackSocketTablesList callback = std::move(found->second);
  // Same order as in _onConnectInfo: take the callback out, erase the entry, then call, so one
  // serial number is answered once.
  m_cbQueueTablesList.erase(found);
  const Json json = data.value_or(Json());
  TableReplies::TablesList list;
  if (status != VelkClient::ResultStatus::Ok) {
    list.status = static_cast<int32_t>(status);
  } else {
    try {
      list = TableReplies::ReadTablesList(json, TableTransport());
    } catch (...) {
      const std::exception_ptr ex = std::current_exception();
      _onError("VelkSocketClient._onTablesList", ex);
      // Status -1 with no rows; the rows read before the failure are dropped, because list is
      // assigned only from a complete read.
      list = {-1, {}, ExceptionText(ex)};
    }
  }
  try {
    callback(this, json, list.status, list.tables, list.msg);
  } catch (...) {
    _onError("VelkSocketClient._onTablesList.callback", std::current_exception());
  }
}

void VelkSocketClient::tableAny(CallBackSocketWithError callback, const std::optional<std::string>& table_type,
                                const std::optional<Json>& exdata) {
  Json data = Json::object();
  if (table_type) data["type"] = *table_type;
  if (exdata) data["exdata"] = *exdata;
  // This goes over the socket connection, not through the platform client, so there is no token
  // check here and a missing connection is answered through the callback's error code.
  sendCmd("any", data, std::string(kTableSystem), std::move(callback));
}

void VelkSocketClient::tableNew(CallBackSocketWithError callback, const std::optional<std::string>& table_type,
                                const std::optional<Json>& exdata) {
  Json data = Json::object();
  if (table_type) data["type"] = *table_type;
  if (exdata) data["exdata"] = *exdata;
  sendCmd("new", data, std::string(kTableSystem), std::move(callback));
}

void VelkSocketClient::tableJoin(const std::string& table_id, CallBackSocketWithError callback,
                                 const std::optional<Json>& exdata) {
  Json data = Json::object();
  data["id"] = table_id;
  if (exdata) data["exdata"] = *exdata;
  sendCmd("join", data, std::string(kTableSystem), std::move(callback));
}

void VelkSocketClient::tableFastJoin(CallBackSocketData onConnected, CallBackSocketData onMsg,
                                     CallBackSocketEvent onClose, const std::optional<std::string>& table_type,
                                     const std::optional<Json>& join_exdata,
                                     const std::optional<Json>& conninfo_exdata,
                                     const std::optional<Json>& auth_exdata, CallBackSocketErrorEvent onError) {
  // The fast join's callbacks and options are kept in single members, not by serial number, so a
  // second join would overwrite those the first still needs for its later steps.
  if (m_fastJoinInFlight) {
    VelkDebug::LogWarning("VelkSocketClient.tableFastJoin: a fast join is already in flight on this client");
    if (onConnected) onConnected(nullptr, Json());
    return;
  }
  m_cbTableFastJoinConnected = std::move(onConnected);
  m_cbTableFastJoinMsg = std::move(onMsg);
  m_cbTableFastJoinClose = std::move(onClose);
  m_cbTableFastJoinError = std::move(onError);
  m_table_type = table_type;
  m_join_exdata = join_exdata;
  m_conninfo_exdata = conninfo_exdata;
  m_auth_exdata = auth_exdata;
  // Set before the request, because a reply handled inside getConnectInfo may already end the
  // join. Setting it afterwards would leave the flag up and refuse each later fast join.
  m_fastJoinInFlight = true;
  try {
    // First step of the chain: _onConnectInfo_Fast connects, _onConnectOpen sends "any",
    // _onTableAny judges the reply, and FinishFastJoin reports the result. The lambda needs no
    // life check of its own, as SendTableCommand makes one before the callback can run.
    getConnectInfo(
        [this](VelkSocketClient* client, const Json& json, int32_t status, const std::string& ip, int32_t port,
               const std::string& msg, bool secure) { _onConnectInfo_Fast(client, json, status, ip, port, msg, secure); },
        m_table_type, m_conninfo_exdata);
  } catch (...) {
    // A missing token ends up here. The caller gets the exception and no onConnected call, and the
    // cleared flag lets it try again after authorising.
    m_fastJoinInFlight = false;
    throw;
  }
}

void VelkSocketClient::FinishFastJoin(VelkSocketClient* client, const Json& data) {
  m_fastJoinInFlight = false;
  // The flag is already down, so onConnected may start another fast join. That would replace the
  // member while it is running, hence the copy.
  CallBackSocketData result = m_cbTableFastJoinConnected;
  if (!result) return;
  try {
    result(client, data);
  } catch (...) {
    _onError("VelkSocketClient.tableFastJoin.onConnected", std::current_exception());
  }
}

void VelkSocketClient::_onConnectInfo_Fast(VelkSocketClient*, const Json& json, int32_t status, const std::string& ip,
                                           int32_t port, const std::string&, bool isWebSocketSecure) {
  Json data = json;
  try {
    if (status != 0) {
      // For example, status -1 with data {"a":1} is reported as {"a":1,"cmd_status":-1}. Null data
      // is passed on unchanged, without the status.
      if (data.is_object()) data["cmd_status"] = status;
      FinishFastJoin(nullptr, data);
      return;
    }
    std::string host = ip;
    int32_t hostPort = port;
    if (!m_dictIPMap.empty()) {
      const std::optional<std::string> literal = LiteralAddress(host);
      // The map's keys are addresses, so a host name could never match. The raise lands in the
      // catch below, which reports it and ends the join with no client.
      if (!literal) throw std::invalid_argument("host is not a literal IP address while an address map is set");
      // The key is the address, a colon and the port, without brackets even for IPv6. A pair with
      // no entry keeps its own host and port.
      const auto mapped = m_dictIPMap.find(*literal + ":" + std::to_string(hostPort));
      if (mapped != m_dictIPMap.end()) {
        const std::optional<TableReplies::Address> target = TableReplies::SplitAddress(mapped->second);
        if (!target) throw std::invalid_argument("the address map's entry is not an address text");
        hostPort = TableReplies::ParsePort(target->port);
        host = target->host;
      }
    }
    std::weak_ptr<int> life = life_;
    // The flag is cleared before the caller's close callback, so that callback may start a new
    // fast join at once.
    CallBackSocketEvent close = [this, life](VelkSocketClient* client) {
      if (life.expired()) return;
      // A connection that ends before it opened ends the fast join too.
      m_fastJoinInFlight = false;
      if (m_cbTableFastJoinClose) m_cbTableFastJoinClose(client);
    };
    tryConnect(
        host, hostPort, isWebSocketSecure,
        [this, life](VelkSocketClient* client) {
          if (!life.expired()) _onConnectOpen(client);
        },
        m_cbTableFastJoinMsg, std::move(close), m_cbTableFastJoinError);
  } catch (...) {
    _onError("VelkSocketClient._onConnectInfo_Fast", std::current_exception());
    // Reached for a bad map entry or a connect that raised; onConnected then gets no client and
    // the connect-info data.
    FinishFastJoin(nullptr, data);
  }
}

void VelkSocketClient::_onConnectOpen(VelkSocketClient* client) {
  // No client means that connecting or authorising failed, so "any" is not sent and there is no
  // reply data to give.
  if (client == nullptr) {
    FinishFastJoin(nullptr, Json());
    return;
  }
  std::weak_ptr<int> life = life_;
  tableAny(
      [this, life](VelkSocketClient* c, const std::optional<Json>& json, int32_t errorCode, const Json&, double) {
        if (!life.expired()) _onTableAny(c, json, errorCode);
      },
      m_table_type, m_join_exdata);
}

void VelkSocketClient::_onTableAny(VelkSocketClient* client, const std::optional<Json>& json, int32_t errorCode) {
  const Json reply = json.value_or(Json());
  bool joined = false;
  try {
    if (client != nullptr && errorCode == 0) {
      const Json data = reply.is_object() && reply.contains("data") ? reply["data"] : Json();
      // The status is compared as text, and only "0" counts as joined. A missing "data" is read as
      // null, and a read that raises leaves joined false, so both end as a failed join.
      joined = Wire::MemberText(data, "status") == "0";
    }
  } catch (...) {
    _onError("VelkSocketClient._onTableAny", std::current_exception());
  }
  if (joined) {
    FinishFastJoin(this, reply);
    return;
  }
  // The result is given before the transport is closed, so the caller hears of the failed join
  // ahead of the close callback.
  FinishFastJoin(nullptr, reply);
  CloseAndDropTransport();
}

}  // namespace Velk
