// What the control protocol reports about objects and the running game.
#pragma once

#include <functional>

#include "app/protocol/Protocol.h"

namespace bw {
class GameObject;
class Component;
}  // namespace bw

namespace app {

// Scene, frame, clocks and time scale: the answer of advance, frames and state.
json StateJson();

// The `find` answer for an object: active, activeInHierarchy, tag, layer, position,
// components, children, and where a component declares them, text, interactable,
// fill, color and value.
json DescribeObject(bw::GameObject* go);

// A group may add what it knows about an object (the UI group: the button's
// interactable flag as the event system sees it, and so on).
void AddObjectDescriber(std::function<void(bw::GameObject*, json&)> fn);

// The object at `path`, refused with the path when there is none.
bw::GameObject* ObjectAt(const Request& r, const char* key = "path");

// "Class.member" split at the first dot; refused when malformed.
void SplitTarget(const Request& r, std::string* cls, std::string* member);

// The component a target names: at the request's "path" when given, else the first
// live one of the class (its global instance). Refused when none.
bw::Component* TargetComponent(const Request& r, const std::string& cls);

}  // namespace app
