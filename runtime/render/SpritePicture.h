// Shows one of the sprite generator's multi-colour pictures (a flag, an avatar) on a UI
// object: the picture's bottom layer goes to the object's own Image, every further layer
// to an Image on a child made for it, stretched over the same rect and drawn above the
// Image but below the object's other children. Each layer is a single-colour sprite, so
// the UI draws the picture from its atlas like any other sprite, headless runs included.
//
// Scene data, beside an Image on an object with a RectTransform:
//   {"type": "SpritePicture", "picture": "flag:jp"}
// Give the rect the picture's aspect (Sprites::Picture(name)->aspect: 3:2 for flags).
#pragma once

#include <string>
#include <vector>

#include "runtime/core/Component.h"

namespace bw {

class GameObject;

class SpritePicture : public Component {
  BW_COMPONENT(SpritePicture)
 public:
  // The children holding layers 1 up are named this and the layer number.
  static constexpr const char* kLayerPrefix = "PictureLayer";

  std::string picture;

  void Fields(FieldVisitor& v) override;
  void Awake() override;
  // Content validation: the picture must be one the sprite generator knows.
  void Validate(std::vector<std::string>& problems) override;

  // Shows `name`; "" shows none (the layer children hide, the Image keeps its look). An
  // unknown name is reported and shows none.
  void SetPicture(const std::string& name);
  // The layer children in layer order (layer 1 first), shown or not.
  std::vector<GameObject*> LayerObjects() const;
  // True for a layer child made by a SpritePicture: code that addresses an object's
  // pictures by position skips these, so a picture counts as one.
  static bool IsLayer(const GameObject* go);

 private:
  void Apply();
  std::string reported_;  // the unknown name last reported
};

}  // namespace bw
