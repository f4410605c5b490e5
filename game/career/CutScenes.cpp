// CutScenes's scene fields.
#include "game/career/CutScenes.h"

#include "runtime/components/Timeline.h"

// Gives a level's cut-scenes and switched objects to the field visitor.
void CutScenes::Fields(bw::FieldVisitor& v) {
  v.Field("scenes", scenes);
  v.Field("objects", objects);
}
