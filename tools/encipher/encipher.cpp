// encipher: enciphers (or deciphers) a text file as the SDK stores its item
// list, Base64 of the XXTEA cipher under a key (empty: the built-in default).
//
//   encipher [-d] [--key KEY] IN OUT
//
// Exit status 0 on success, 1 when the input cannot be read or deciphered,
// 2 for a bad command line.

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "sdk/ItemListLoader.h"
#include "sdk/wire/Xxtea.h"

int main(int argc, char** argv) {
  bool decipher = false;
  std::string key;
  std::string paths[2];
  int given = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "-d") {
      decipher = true;
    } else if (arg == "--key" && i + 1 < argc) {
      key = argv[++i];
    } else if (given < 2 && !arg.empty() && arg[0] != '-') {
      paths[given++] = argv[i];
    } else {
      std::fprintf(stderr, "usage: encipher [-d] [--key KEY] IN OUT\n");
      return 2;
    }
  }
  if (given != 2) {
    std::fprintf(stderr, "usage: encipher [-d] [--key KEY] IN OUT\n");
    return 2;
  }
  std::ifstream in(paths[0], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "encipher: cannot read %s\n", paths[0].c_str());
    return 1;
  }
  std::ostringstream text;
  text << in.rdbuf();
  const std::string_view useKey = key.empty() ? Velk::ItemListLoader::kDefaultKey : std::string_view(key);
  std::string out;
  try {
    out = decipher ? Velk::Wire::XxteaDecryptBase64(text.str(), useKey) : Velk::Wire::XxteaEncryptToBase64(text.str(), useKey);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "encipher: %s\n", e.what());
    return 1;
  }
  std::ofstream(paths[1], std::ios::binary) << out;
  return 0;
}
