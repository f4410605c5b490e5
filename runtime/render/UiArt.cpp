// The UI atlas: sprites first, then the regular and the bold face.
#include "runtime/render/UiArt.h"

#include "runtime/render/Sprites.h"
#include "runtime/render/Theme.h"

namespace bw {

std::unique_ptr<UiArt> UiArt::Build() {
  auto art = std::make_unique<UiArt>();
  if (!Sprites::Build(art->atlas)) art->errors.push_back("render: the UI atlas is too small for the sprites");
  std::string error;
  if (!art->regular.Load(std::string(Theme::kFontDir) + Theme::kFontRegular, art->atlas, &error))
    art->errors.push_back(error);
  error.clear();
  if (!art->bold.Load(std::string(Theme::kFontDir) + Theme::kFontBold, art->atlas, &error)) art->errors.push_back(error);
  return art;
}

}  // namespace bw
