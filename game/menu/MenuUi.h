// How the menu addresses the parts of a panel: by position among the pictures (Image
// components) or texts (Text components) of the object and everything below it,
// depth-first in child order, the object itself first, hidden ones included, so that
// hiding a mark never shifts the others. A multi-colour picture (SpritePicture) counts
// as one picture, its own Image: the layers it stacks above are not counted.
#pragma once

#include <string>
#include <vector>

#include "runtime/core/GameObject.h"
#include "runtime/core/Object.h"

namespace bw {
class Image;
class Text;
class Animator;
class Component;
}

class MenuUi {
 public:
  MenuUi() = delete;

  static std::vector<bw::Image*> Pictures(bw::GameObject* go);
  static std::vector<bw::Text*> Texts(bw::GameObject* go);
  // Null when `go` is null or has fewer.
  static bw::Image* Picture(bw::GameObject* go, int index);
  static bw::Text* TextAt(bw::GameObject* go, int index);
  static bw::GameObject* Of(bw::Component* c);

  // Shows or hides the object (null is ignored).
  static void Show(bw::GameObject* go, bool on);
  static void Show(bw::Component* c, bool on) { Show(Of(c), on); }
  // Shows or hides picture `index` of `go`.
  static void ShowPicture(bw::GameObject* go, int index, bool on);
  static void SetText(bw::GameObject* go, int index, const std::string& text);
  // Makes `to` show what `from` shows: its sprite, colour and aspect, and its
  // multi-colour picture when it has one (a SpritePicture is added to `to` for it).
  static void CopyPicture(const bw::Image* from, bw::Image* to);
  // Shows the picture or sprite of that name on `to`: a multi-colour picture when the
  // sprite generator has one of that name, else the plain sprite (colour unchanged).
  static void SetPicture(bw::Image* to, const std::string& name);
  static bool Shown(bw::GameObject* go) { return go && go->activeSelf(); }

  // The animator on the object, or null.
  static bw::Animator* AnimatorOf(bw::GameObject* go);
  // The parent object of `c`'s object, or null.
  static bw::GameObject* ParentOf(bw::Component* c);
  // Starts (or stops) the shine effect of `go`, when it has one.
  static void Shine(bw::GameObject* go, bool on);
};
