// Remote configuration entry helpers.
#include "game/remote/remoteData.h"

// Turns a value type into its name for messages; values outside the enum give "Unknown".
const char* ValueTypeName(remoteData::Type t) {
  switch (t) {
    case remoteData::Type::String: return "String";
    case remoteData::Type::Number: return "Number";
    case remoteData::Type::Bool: return "Bool";
  }
  return "Unknown";
}
