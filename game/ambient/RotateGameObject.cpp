// RotateGameObject: its Euler step, local axes, once a frame.
#include "game/ambient/RotateGameObject.h"

#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Fields.h"
#include "runtime/core/Transform.h"

using namespace bw;

BW_REGISTER_COMPONENT(RotateGameObject);

void RotateGameObject::Fields(FieldVisitor& v) { v.Field("rotation", rotation); }

void RotateGameObject::Update() { transform()->Rotate(rotation); }
