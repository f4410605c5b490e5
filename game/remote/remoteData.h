// One entry of the remote configuration store, as the splash scene lists them.
#pragma once

#include <string>

#include "runtime/core/Fields.h"

struct remoteData {
  // How the service's value is read. Scene data writes the number.
  enum class Type { String = 0, Number = 1, Bool = 2 };

  std::string key;           // matched ignoring letter case
  std::string value;         // what lookups return
  std::string defaultvalue;  // used when the service has no value for the key
  Type valueType = Type::String;
  Type _lastValueType = Type::String;  // kept with the entry; nothing reads it

  void Fields(bw::FieldVisitor& v) {
    v.Field("key", key);
    v.Field("value", value);
    v.Field("defaultvalue", defaultvalue);
    v.Field("valueType", valueType);
    v.Field("_lastValueType", _lastValueType);
  }
};

// "String", "Number", "Bool" (for messages).
const char* ValueTypeName(remoteData::Type t);
