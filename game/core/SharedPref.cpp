// Typed store access and the outbound links of the menu.
#include "game/core/SharedPref.h"

#include "runtime/platform/Platform.h"
#include "runtime/store/PrefStore.h"
#include "runtime/core/GlobalReset.h"

using namespace bw;

namespace {
// Query values are percent-encoded: a developer name holds spaces, and a setting must
// never be able to add query keys of its own.
std::string QueryEncode(const std::string& s) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  // Unsigned matters: where char is signed, a UTF-8 byte above 127 would be negative and c >> 4
  // would index before the start of hex.
  for (unsigned char c : s) {
    // The ranges are spelled out because isalnum depends on the locale; these are the characters a
    // URL may carry unescaped.
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
        c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      // High four bits first, then low: a space is 32, giving 2 and 0, so "%20"; an ampersand is
      // 38 and becomes "%26".
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}
}  // namespace

// The type of the default picks the overload, and with it the typed store call, so a key should be
// read with the type it was set with.
int SharedPref::Get(const std::string& key, int defaultVal) { return PrefStore::GetInt(key, defaultVal); }
std::string SharedPref::Get(const std::string& key, const std::string& defaultVal) {
  return PrefStore::GetString(key, defaultVal);
}
float SharedPref::Get(const std::string& key, float defaultVal) { return PrefStore::GetFloat(key, defaultVal); }
void SharedPref::Set(const std::string& key, int val) { PrefStore::SetInt(key, val); }
void SharedPref::Set(const std::string& key, const std::string& val) { PrefStore::SetString(key, val); }
void SharedPref::Set(const std::string& key, float val) { PrefStore::SetFloat(key, val); }
bool SharedPref::Check(const std::string& key) { return PrefStore::HasKey(key); }
void SharedPref::Delete(const std::string& key) { PrefStore::DeleteKey(key); }

SharedPref::Settings& SharedPref::settings() {
  // Built on first use, so a caller running during static initialisation still gets a constructed
  // object.
  static Settings s;
  return s;
}
// Assigns over the same object, so references handed out earlier stay valid and see the defaults
// again.
BW_RESET_GLOBAL("SharedPref settings", Values, [] { SharedPref::settings() = SharedPref::Settings{}; });

std::string SharedPref::StoreLink(const std::string& appId) {
  // Only the id is encoded; storeHost goes in as it is and must already hold the scheme, with no
  // trailing slash.
  return settings().storeHost + "/store/apps/details?id=" + QueryEncode(appId);
}

void SharedPref::OpenPrivacy() { Platform::OpenURL(settings().privacyUrl); }

void SharedPref::MoreGames() {
  Platform::OpenURL(settings().storeHost + "/store/apps/developer?id=" + QueryEncode(settings().developerName));
}

void SharedPref::RateUs() { Platform::OpenURL(StoreLink(Platform::identifier())); }

void SharedPref::MyGame1() { Platform::OpenURL(StoreLink(settings().otherGameId)); }

void SharedPref::ShareMyGame() {
  std::string link = StoreLink(Platform::identifier());
  // The link travels twice, on its own line within the text and as a separate argument.
  Platform::Share(Platform::productName(), std::string(kShareText) + "\n" + link, link);
}
