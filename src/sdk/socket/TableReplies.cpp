/*
 * Reads two kinds of JSON reply, the address for one connection and a list of tables, and picks
 * the host and port that suit the client's transport. Both readers check "status" first and return
 * early with its message when it is not 0. Otherwise they start from the plain address and let the
 * optional WebSocket addresses replace it in a fixed order, so the last one whose rule holds wins.
 * Malformed data ends in an error code, a skipped row or an exception, depending on the field.
 */
#include "sdk/socket/TableReplies.h"

#include <cctype>
#include <charconv>
#include <stdexcept>

namespace Velk {

namespace {

using Json = TableReplies::Json;

// The 32-bit integer of a decimal text with nothing around it.
std::optional<int32_t> ParseInt32(std::string_view text) {
  int32_t value = 0;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  if (first != last && *first == '+') return std::nullopt;
  const auto [end, error] = std::from_chars(first, last, value);
  // Requiring the end to be reached refuses trailing text such as "80/x"; a number outside 32 bits
  // is reported through error.
  if (text.empty() || error != std::errc() || end != last) return std::nullopt;
  return value;
}

// A value's text form: a text as it is, anything else its JSON text.
std::string TextForm(const Json& value) { return value.is_string() ? value.get<std::string>() : Wire::JsonText(value); }

int32_t IntegerMember(const Json& data, const char* name) {
  if (!data.is_object()) throw std::invalid_argument("reply data is not an object");
  const auto it = data.find(name);
  if (it == data.end()) throw std::invalid_argument(std::string("reply has no \"") + name + "\"");
  // Going through the text form lets the number 7 and the text "7" read alike.
  const std::optional<int32_t> value = ParseInt32(TextForm(*it));
  if (!value) throw std::invalid_argument(std::string("reply's \"") + name + "\" is not a 32-bit integer");
  return *value;
}

std::string MessageOf(const Json& data) { return Wire::MemberText(data, "msg"); }

struct Chosen {
  std::string host;
  int32_t port = 0;
};

}  // namespace

std::optional<TableReplies::Address> TableReplies::SplitAddress(std::string_view text) {
  // The last colon separates the port, so the colons of an IPv6 host stay in the host: "::1:80"
  // gives "::1" and "80". The port part is not checked here and may be empty or carry a path.
  const std::size_t colon = text.rfind(':');
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  return Address{std::string(text.substr(0, colon)), std::string(text.substr(colon + 1))};
}

int32_t TableReplies::ParsePort(std::string_view text) {
  const std::optional<int32_t> port = ParseInt32(text);
  // At most 16 characters of the bad text go into the message.
  if (!port) throw std::invalid_argument("port \"" + std::string(text.substr(0, 16)) + "\" does not parse");
  return *port;
}

bool TableReplies::IsSecureUrl(std::string_view gameUrl) {
  static constexpr std::string_view kHttps = "https";
  if (gameUrl.size() < kHttps.size()) return false;
  for (std::size_t i = 0; i < kHttps.size(); ++i) {
    // The cast matters because tolower is undefined for negative char values. Only the first five
    // letters are compared, in any case.
    if (std::tolower(static_cast<unsigned char>(gameUrl[i])) != kHttps[i]) return false;
  }
  return true;
}

TableReplies::ConnectInfo TableReplies::ReadConnectInfo(const Json& data, const Transport& transport) {
  ConnectInfo info;
  const int32_t status = IntegerMember(data, "status");
  if (status != 0) {
    info.status = status;
    info.msg = MessageOf(data);
    return info;
  }
  const auto url = data.find("url");
  if (url == data.end() || !url->is_string()) throw std::invalid_argument("reply has no text \"url\"");
  const std::optional<Address> tcp = SplitAddress(url->get<std::string>());
  // A missing colon is reported as a status code, whereas a port that does not parse throws from
  // ParsePort.
  if (!tcp) return {kUrlParseError, {}, 0, "url parse error", false};
  Chosen chosen{tcp->host, ParsePort(tcp->port)};
  // Stays false unless a "surl" is present, even when the game URL is secure.
  bool secure = false;

  // Each optional address: absent (or null) is skipped; present, it must be
  // well formed, and it is taken when its rule holds.
  struct Optional {
    const char* name;
    int32_t code;
  };
  // Returns false when the reply must end at once, with info already holding the error to return.
  const auto take = [&](const Optional& which, const auto& rule) -> bool {
    const auto it = data.find(which.name);
    if (it == data.end() || it->is_null()) return true;
    const std::optional<Address> address = it->is_string() ? SplitAddress(it->get<std::string>()) : std::nullopt;
    if (!address) {
      info = {which.code, {}, 0, std::string(which.name) + " parse error", false};
      return false;
    }
    // Parsed before the rule is asked, so a bad port throws even for an address this transport
    // would not use.
    const int32_t port = ParsePort(address->port);
    // Must come before rule(), which reads secure by reference.
    if (which.code == kSurlParseError) secure = transport.gameUrlSecure;
    if (rule()) chosen = {address->host, port};
    return true;
  };
  const bool ws = transport.isWebSocket;
  const bool v6 = transport.isIPV6;
  // "surl" goes first because the later rules depend on the secure flag it sets. For a secure
  // WebSocket client on IPv6 with all four present, "surl" is taken, "wsurl" is passed over,
  // "ws6url" replaces the choice and "wss6url" replaces it again.
  if (!take({"surl", kSurlParseError}, [&] { return secure && ws; })) return info;
  if (!take({"wsurl", kWsurlParseError}, [&] { return ws && !secure; })) return info;
  if (!take({"ws6url", kWs6urlParseError}, [&] { return ws && v6; })) return info;
  if (!take({"wss6url", kWss6urlParseError}, [&] { return ws && secure && v6; })) return info;
  return {0, chosen.host, chosen.port, {}, secure};
}

TableReplies::TablesList TableReplies::ReadTablesList(const Json& data, const Transport& transport) {
  TablesList list;
  const int32_t status = IntegerMember(data, "status");
  if (status != 0) {
    list.status = status;
    list.msg = MessageOf(data);
    return list;
  }
  const auto tables = data.find("tables");
  if (tables == data.end() || !tables->is_array()) throw std::invalid_argument("reply has no \"tables\" array");
  list.tables.reserve(tables->size());
  for (const Json& row : *tables) {
    if (!row.is_array() || row.empty()) throw std::invalid_argument("a table row is not a non-empty array");
    // A row without a text address is skipped, while a row that is too short or has a bad player
    // count fails the whole list.
    if (!row[0].is_string()) continue;
    if (row.size() < 2) throw std::invalid_argument("a table row has fewer than two elements");
    const std::optional<int32_t> players = ParseInt32(TextForm(row[1]));
    if (!players) throw std::invalid_argument("a table row's player count does not parse");
    TableInfo info;
    info.url = row[0].get<std::string>();
    const std::optional<Address> address = SplitAddress(info.url);
    if (!address) continue;
    const std::string_view rest = address->port;
    const std::size_t slash = rest.find('/');
    if (slash == std::string_view::npos) throw std::invalid_argument("a table row's address has no table id");
    const std::string_view afterSlash = rest.substr(slash + 1);
    // Without a second slash, find gives npos and the whole remainder is the id.
    info.tableID = std::string(afterSlash.substr(0, afterSlash.find('/')));
    info.ip = address->host;
    info.port = ParsePort(rest.substr(0, slash));
    info.players = *players;

    // An optional address of the row: its text is kept; it is used only
    // when it is well formed (its port may be followed by "/...").
    const auto optional = [&](std::size_t index, std::string& field) -> std::optional<Chosen> {
      if (row.size() <= index || !row[index].is_string()) return std::nullopt;
      field = row[index].get<std::string>();
      const std::optional<Address> split = SplitAddress(field);
      if (!split) return std::nullopt;
      const std::string_view port = std::string_view(split->port).substr(0, split->port.find('/'));
      const std::optional<int32_t> number = ParseInt32(port);
      if (!number) return std::nullopt;
      return Chosen{split->host, *number};
    };
    const bool ws = transport.isWebSocket;
    const bool v6 = transport.isIPV6;
    // All four are read whatever the transport, so that their texts are filled in for every listed
    // row. The column order is wss, ws6, wss6, ws.
    const std::optional<Chosen> wss = optional(2, info.wssurl);
    const std::optional<Chosen> ws6 = optional(3, info.ws6url);
    const std::optional<Chosen> wss6 = optional(4, info.wss6url);
    const std::optional<Chosen> plain = optional(5, info.wsurl);
    // A secure game URL is not enough: the row also needs a well-formed wss address, otherwise the
    // plain ws address remains eligible.
    const bool secure = wss.has_value() && transport.gameUrlSecure;
    info.isWebSocketSecure = secure;
    const auto use = [&](const std::optional<Chosen>& chosen, bool rule) {
      if (chosen && rule) {
        info.ip = chosen->host;
        info.port = chosen->port;
      }
    };
    // Order decides, since each accepted address overwrites the one before; the IPv6 addresses
    // come last and so take precedence. Without WebSocket none of the rules holds, and the host
    // and port from the row's first element stay.
    use(wss, secure && ws);
    use(plain, ws && !secure);
    use(ws6, ws && v6);
    use(wss6, ws && secure && v6);
    list.tables.push_back(std::move(info));
  }
  return list;
}

}  // namespace Velk
