// The remote configuration store.
#include "game/remote/FirebaseRemoteConfigHandler.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>

#include "game/remote/FirebaseInitializer.h"
#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Fields.h"
#include "runtime/core/Log.h"
#include "runtime/core/Operations.h"
#include "runtime/core/Transform.h"
#include "sdk/firebase/App.h"

using namespace bw;
using sdk::firebase::ConfigValue;
using sdk::firebase::RemoteConfig;
using sdk::firebase::Task;
using sdk::firebase::ValueSource;

// Fills RemoteData from the Remote Config service and answers lookups from that list, not from the
// service. Start launches a coroutine that waits for the Firebase start-up, sets the in-app
// defaults and fetches; after a successful fetch the result is activated before
// LoadManual_RemoteData copies it into the entries. A failed fetch still runs that copy, while
// failed defaults lead to LoadManual_DefaultData. Both set initialized before raising the update
// events, so listeners can look values up at once. AddOrUpdateKey talks to the service directly
// and leaves RemoteData untouched.
BW_REGISTER_COMPONENT(FirebaseRemoteConfigHandler);

namespace {
// The store's status lines and error messages.
constexpr const char* kInstanceSet = "FirebaseRemoteConfigHandler: instance set";
constexpr const char* kStartUpRan = "FirebaseRemoteConfigHandler: start-up has run";
constexpr const char* kInitialized = "Firebase RemoteConfig initialized successfully.";
constexpr const char* kInitFailed = "Remote Config Init Failed: {0}";
constexpr const char* kInitFailedLoadingManual = "Remote Config Init Failed: {0} So loading manual";
constexpr const char* kFetching = "Fetching data...";
constexpr const char* kFetchCanceled = "Fetch canceled.";
constexpr const char* kFetchFaulted = "Fetch encountered an error.";
constexpr const char* kFetchCompleted = "Fetch completed successfully!";
constexpr const char* kLoadedAndReady = "Remote data loaded and ready (last fetch time {0}).";
constexpr const char* kThrottledUntil = "Fetch throttled until {0}";
constexpr const char* kFetchFailedUnknown = "Fetch failed for unknown reason";
constexpr const char* kStillPending = "Latest Fetch call still pending";
constexpr const char* kLoadManualCalled = "LoadManual_RemoteData Called";
constexpr const char* kKeyNotFound = "Key '{0}' not found in Remote Config \u2014 using default: {1}";
constexpr const char* kTypeMismatch = "Type mismatch for key '{0}': Expected {1}, got incompatible value. Using empty.";
constexpr const char* kFetchedFromServer = "Fetched value for key '{0}': {1} (from server)";
constexpr const char* kOnlyInDefaults = "Key '{0}' found only in defaults \u2014 using default: {1}";
constexpr const char* kNotOnServer = "Key '{0}' does NOT exist on server \u2014 using default: {1}";
constexpr const char* kFetchedDefault = "Fetched value for key {0}: {1}";
constexpr const char* kByStringNoKey = "GetRemoteDataValueByString: Key is null or empty.";
constexpr const char* kByStringNoData = "GetRemoteDataValueByString: RemoteData array is null or empty.";
constexpr const char* kByStringEmpty = "GetRemoteDataValueByString: Value for key '{0}' is empty. Returning default.";
constexpr const char* kByStringNotFound = "GetRemoteDataValueByString: Key '{0}' not found.";
constexpr const char* kByIndexNoData = "GetRemoteDataValueByIndex: RemoteData array is null or empty.";
constexpr const char* kByIndexOutOfRange = "GetRemoteDataValueByIndex: Index {0} out of range (0 to {1}).";
constexpr const char* kByIndexEmpty = "At GetRemoteDataValueByIndex: Value at index {0} is empty. Returning default.";
const std::string kAlreadyHaveKey = "Already have this key: ";
const std::string kKeyAdded = "Key added to Remote Config: ";

RemoteConfig& Service() { return RemoteConfig::DefaultInstance(); }

bool EqualsIgnoreCase(const std::string& a, const std::string& b) {
  // The size test must come first, because std::equal reads as many characters of b as a has.
  // unsigned char keeps bytes above 127 from reaching tolower as negative numbers, which is
  // undefined behaviour.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::tolower(x) == std::tolower(y);
         });
}

std::string Trim(const std::string& s) {
  // b and e close in from both ends: "  True " stops at b = 2 and e = 6, which gives "True".
  // All-blank text ends with b == e and gives an empty string, which the lookups treat as no
  // value.
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}
}  // namespace

void FirebaseRemoteConfigHandler::PrintStatus(const std::string& text, bool /*errorLog*/) {
  // errorLog has no effect here. Lines sent to Debug::LogError elsewhere in the store bypass this
  // switch.
  if (statusLinesOn && statusLinesOn()) Debug::Log(text);
}

std::string FirebaseRemoteConfigHandler::Value(const std::string& key) {
  return Instance ? Instance->GetRemoteDataValueByString(key) : std::string(kDefault);
}

void FirebaseRemoteConfigHandler::Awake() {
  // The first store to wake keeps the instance; a later one marks itself idle, so its Start
  // launches nothing.
  if (Instance && Instance != this) {
    idle_ = true;
    return;
  }
  Instance = this;
  if (!transform()->parent()) Object::DontDestroyOnLoad(gameObject());
  PrintStatus(kInstanceSet);
}

void FirebaseRemoteConfigHandler::Start() {
  if (idle_) return;
  StartCoroutine(StartUp());
}

void FirebaseRemoteConfigHandler::OnDestroy() {
  // An idle duplicate being destroyed must not clear the pointer to the working store.
  if (Instance == this) Instance = nullptr;
}

Coroutine FirebaseRemoteConfigHandler::StartUp() {
  // Without an initializer the start-up goes straight on. The awaited task also completes when
  // Firebase failed to start, so passing this wait does not mean the client is usable.
  if (FirebaseInitializer::Instance) {
    Task<> startUp = FirebaseInitializer::WaitForFirebaseInitializedAsync();
    // Named predicate: g++ 12 destroys an owning lambda built inside `co_await` twice.
    auto started = [startUp] { return startUp.IsCompleted(); };
    co_await WaitUntil(started);
  }
  CheckInitilization();
  PrintStatus(kStartUpRan);
}

void FirebaseRemoteConfigHandler::CheckInitilization() { StartCoroutine(InitializeFirebase_RemoteConfig(dict)); }

// dictionary is taken by value so that the coroutine owns its copy while it is suspended. Once
// initialized is set, another call ends at once.
Coroutine FirebaseRemoteConfigHandler::InitializeFirebase_RemoteConfig(sdk::firebase::ConfigDefaults dictionary) {
  if (initialized) co_return;
  Task<> defaults = Service().SetDefaultsAsync(dictionary);
  auto defaultsSet = [defaults] { return defaults.IsCompleted(); };
  co_await WaitUntil(defaultsSet);
  if (!defaults.IsCompletedSuccessfully()) {
    // No fetch is made on this path, yet the entries are filled and listeners told, so code
    // waiting for the update event is not left hanging.
    LoadManual_DefaultData();
    PrintStatus(fmt::format(kInitFailedLoadingManual, defaults.Error()), true);
    co_return;
  }
  // FetchDataAsync does not count itself, so the number is taken here, before the fetch starts.
  // The first start-up gets 1 and waits until fetchesCompleted_ reaches 1. The count says that the
  // fetch was handled, not that it succeeded.
  int mine = ++fetchesStarted_;
  FetchDataAsync();
  Wait fetched = WaitUntil([this, mine] { return fetchesCompleted_ >= mine; });
  co_await fetched;
  PrintStatus(kInitialized);
}

void FirebaseRemoteConfigHandler::FetchDataAsync() {
  PrintStatus(kFetching);
  Task<> fetch = Service().FetchAsync(0);
  // The callback may run after this object is gone, so it holds a Ref and tests it instead of
  // capturing this.
  Ref<FirebaseRemoteConfigHandler> self = this;
  fetch.ContinueWithOnMainThread([self](Task<> done) {
    if (FirebaseRemoteConfigHandler* me = self.get()) me->FetchComplete(done);
  });
}

void FirebaseRemoteConfigHandler::FetchComplete(Task<> fetchTask) {
  if (fetchTask.IsCanceled()) PrintStatus(kFetchCanceled);
  else if (fetchTask.IsFaulted()) PrintStatus(kFetchFaulted);
  else PrintStatus(kFetchCompleted);

  // The task's outcome is only logged; the service's own record of the last fetch picks the branch
  // below.
  sdk::firebase::ConfigInfo info = Service().Info();
  switch (info.lastFetchStatus) {
    case sdk::firebase::LastFetchStatus::Success: {
      Ref<FirebaseRemoteConfigHandler> self = this;
      // Fetched values become readable only after activation, so the entries are filled in its
      // callback. Loading them right here could copy the previous values.
      Service().ActivateAsync().ContinueWithOnMainThread([self](Task<bool>) {
        FirebaseRemoteConfigHandler* me = self.get();
        if (!me) return;
        me->LoadManual_RemoteData();
        PrintStatus(fmt::format(kLoadedAndReady,
                                sdk::firebase::FormatUtc(Service().Info().fetchTime)));
      });
      break;
    }
    case sdk::firebase::LastFetchStatus::Failure:
      OnRemoteConfigFailed.Raise();
      if (info.lastFetchFailureReason == sdk::firebase::FetchFailureReason::Throttled)
        PrintStatus(fmt::format(kThrottledUntil, sdk::firebase::FormatUtc(info.throttledEndTime)));
      else if (info.lastFetchFailureReason == sdk::firebase::FetchFailureReason::Error)
        PrintStatus(kFetchFailedUnknown);
      // A failure still fills the list, with values the service already holds or with each entry's
      // default. OnRemoteConfigFailed was raised first, so its listeners run before the entries
      // are refilled.
      LoadManual_RemoteData();
      break;
    case sdk::firebase::LastFetchStatus::Pending:
      PrintStatus(kStillPending);
      break;
  }
  // Reached from each branch of the switch, because the start-up coroutine waits on this count; an
  // early return above would leave it waiting.
  ++fetchesCompleted_;
}

void FirebaseRemoteConfigHandler::RaiseUpdated() {
  OnRemoteConfigUpdated.Raise();
  onRemoteConfigUpdated.Invoke();
}

void FirebaseRemoteConfigHandler::LoadManual_RemoteData() {
  PrintStatus(kLoadManualCalled);
  std::vector<std::string> keys = Service().Keys();
  for (remoteData& e : RemoteData) {
    auto known = std::find_if(keys.begin(), keys.end(), [&](const std::string& k) { return EqualsIgnoreCase(k, e.key); });
    if (known == keys.end()) {
      e.value = e.defaultvalue;
      PrintStatus(fmt::format(kKeyNotFound, e.key, e.defaultvalue));
      continue;
    }
    // The match ignored letter case, so the service is asked with its own spelling of the key, not
    // with the entry's.
    ConfigValue cv = Service().GetValue(*known);
    // The raw text is tested before its source is looked at, so text that does not parse is a
    // mismatch wherever it came from. String entries accept any text.
    bool mismatch = (e.valueType == Type::Bool && !sdk::firebase::ParseConfigBoolean(cv.StringValue())) ||
                    (e.valueType == Type::Number && !sdk::firebase::ParseConfigNumber(cv.StringValue()));
    if (mismatch) {
      // The emptied value makes lookups answer kDefault, the word "default", and not this entry's
      // defaultvalue.
      e.value.clear();
      Debug::LogError(fmt::format(kTypeMismatch, e.key, ValueTypeName(e.valueType)));
      continue;
    }
    std::string text = GetValueByType(cv, e.valueType);
    // Only a value that came from the server replaces the entry's default. Suppose the entry's
    // defaultvalue is "5": a server value of "8" is stored as 8, while either other source stores
    // 5.
    switch (cv.Source()) {
      case ValueSource::RemoteValue:
        e.value = text;
        PrintStatus(fmt::format(kFetchedFromServer, e.key, text));
        break;
      case ValueSource::DefaultValue:
        e.value = e.defaultvalue;
        Debug::LogError(fmt::format(kOnlyInDefaults, e.key, e.defaultvalue));
        break;
      case ValueSource::StaticValue:
        e.value = e.defaultvalue;
        Debug::LogError(fmt::format(kNotOnServer, e.key, e.defaultvalue));
        break;
    }
  }
  initialized = true;
  RaiseUpdated();
}

void FirebaseRemoteConfigHandler::LoadManual_DefaultData() {
  PrintStatus(kLoadManualCalled);
  std::string why;
  // With an unusable app the service is not called at all; the events are raised once, after the
  // whole list is filled.
  if (!sdk::firebase::App::Usable(&why)) {
    // The service cannot even be asked: every entry takes its default at once.
    for (remoteData& e : RemoteData) e.value = e.defaultvalue;
    initialized = true;
    RaiseUpdated();
    PrintStatus(fmt::format(kInitFailed, why), true);
    return;
  }
  // Index loop: a ready handler may look entries up while the list is being filled.
  for (size_t i = 0; i < RemoteData.size(); ++i) {
    (void)Service().GetValue(RemoteData[i].key);
    RemoteData[i].value = RemoteData[i].defaultvalue;
    // Each pass raises the update events, so three entries mean three raises. At the first one the
    // later entries have not been given their defaults yet.
    initialized = true;
    RaiseUpdated();
    // A listener may have changed the list during RaiseUpdated, so the index is tested again
    // before it is used.
    if (i < RemoteData.size())
      PrintStatus(fmt::format(kFetchedDefault, RemoteData[i].key, RemoteData[i].defaultvalue));
  }
}

std::string FirebaseRemoteConfigHandler::GetRemoteDataValueByString(std::string key) {
  if (key.empty()) {
    Debug::LogError(kByStringNoKey);
    return kDefault;
  }
  if (RemoteData.empty()) {
    Debug::LogError(kByStringNoData);
    return kDefault;
  }
  for (const remoteData& e : RemoteData) {
    // The first entry with this key decides: if its value is blank the answer is kDefault, and
    // later entries with the same key are not tried.
    if (!EqualsIgnoreCase(e.key, key)) continue;
    std::string v = Trim(e.value);
    if (!v.empty()) return v;
    Debug::LogError(fmt::format(kByStringEmpty, key));
    return kDefault;
  }
  Debug::LogError(fmt::format(kByStringNotFound, key));
  return kDefault;
}

std::string FirebaseRemoteConfigHandler::GetRemoteDataValueByIndex(int index) {
  if (RemoteData.empty()) {
    Debug::LogError(kByIndexNoData);
    return kDefault;
  }
  // The cast keeps the comparison signed. With five entries, index 5 is refused and the message
  // gives the range 0 to 4.
  if (index < 0 || index >= static_cast<int>(RemoteData.size())) {
    Debug::LogError(fmt::format(kByIndexOutOfRange, index,
                                static_cast<int>(RemoteData.size()) - 1));
    return kDefault;
  }
  std::string v = Trim(RemoteData[static_cast<size_t>(index)].value);
  if (!v.empty()) return v;
  Debug::LogError(fmt::format(kByIndexEmpty, index));
  return kDefault;
}

bool FirebaseRemoteConfigHandler::IsKeyMatchValue(std::string key, std::string expectedValue) {
  if (key.empty() || RemoteData.empty()) return false;
  for (const remoteData& e : RemoteData) {
    if (!EqualsIgnoreCase(e.key, key)) continue;
    std::string v = Trim(e.value);
    // Unlike GetRemoteDataValueByString, a blank or different value does not end the search, so a
    // later entry with the same key can still match. Only the stored value is trimmed: stored "
    // true" matches an expected "True", but an expected "True " with its trailing blank cannot
    // match.
    if (!v.empty() && EqualsIgnoreCase(v, expectedValue)) return true;
  }
  return false;
}

std::string FirebaseRemoteConfigHandler::AddOrUpdateKey(std::string key, std::string value, std::string defaultValue) {
  for (const std::string& k : Service().Keys()) {
    if (EqualsIgnoreCase(k, key)) {
      PrintStatus(kAlreadyHaveKey + key);
      // For a key the service already knows, both value and defaultValue are ignored and the
      // service's current text is returned.
      return Service().GetValue(k).StringValue();
    }
  }
  Service().SetDefaultsAsync({{key, defaultValue}});
  // The callback runs on its own later, so it captures key by copy. It uses no member of the store
  // and therefore needs no Ref.
  Service().FetchAsync(0).ContinueWithOnMainThread([key](Task<> fetched) {
    if (!fetched.IsCompletedSuccessfully()) return;
    Service().ActivateAsync();
    PrintStatus(kKeyAdded + key);
  });
  // The caller gets its own value back without waiting for the fetch. The service was given only
  // defaultValue.
  return value;
}

std::string FirebaseRemoteConfigHandler::GetNormalizedKey(const std::string& key) {
  std::string out = key;
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

std::string FirebaseRemoteConfigHandler::GetValueByType(const ConfigValue& configValue, Type type) {
  switch (type) {
    case Type::String: return configValue.StringValue();
    case Type::Number: {
      auto n = configValue.DoubleValue();
      // An unreadable number gives empty text instead of a made-up 0.
      return n ? sdk::firebase::DecimalText(*n) : "";
    }
    case Type::Bool: {
      auto b = configValue.BooleanValue();
      // The capital letter matters: FlagOn compares with "True" exactly, so "true" would count as
      // off.
      return b ? (*b ? "True" : "False") : "";
    }
  }
  return "";
}

void FirebaseRemoteConfigHandler::Fields(FieldVisitor& v) {
  v.Field("RemoteData", RemoteData);
  v.Field("initialized", initialized);
  v.Event("onRemoteConfigUpdated", onRemoteConfigUpdated);
}

void FirebaseRemoteConfigHandler::Operations(OperationVisitor& o) {
  o.Op("GetRemoteDataValueByString", this, &FirebaseRemoteConfigHandler::GetRemoteDataValueByString);
  o.Op("GetRemoteDataValueByIndex", this, &FirebaseRemoteConfigHandler::GetRemoteDataValueByIndex);
  o.Op("IsKeyMatchValue", this, &FirebaseRemoteConfigHandler::IsKeyMatchValue);
  o.Op("AddOrUpdateKey", this, &FirebaseRemoteConfigHandler::AddOrUpdateKey);
  o.Op("CheckInitilization", this, &FirebaseRemoteConfigHandler::CheckInitilization);
  o.Op("LoadManual_DefaultData", this, &FirebaseRemoteConfigHandler::LoadManual_DefaultData);
}
