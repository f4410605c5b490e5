// The reward pop-up.
#include "game/menu/MMReward.h"

#include "game/menu/MenuManager.h"
#include "game/services/Services.h"
#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Fields.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/Operations.h"

using namespace bw;

// Fills and opens one shared pop-up, and puts it back to its empty state on closing. ShowYourSelf
// only adds button handlers and HideYourSelf is what removes them, so the two form a pair around
// each reward. Other menu code reaches the pop-up through Instance, which is set while the
// component is awake.
BW_REGISTER_COMPONENT(MMReward);

void MMReward::Awake() { Instance = this; }

void MMReward::OnDestroy() {
  // If a newer pop-up has already registered itself, destroying the older one must not clear its
  // entry.
  if (Instance == this) Instance = nullptr;
}

void MMReward::Fields(FieldVisitor& v) {
  v.Field("titleTxt", titleTxt);
  v.Field("bodyTxt", bodyTxt);
  v.Field("claimBtn", claimBtn);
  v.Field("panel", panel);
}

void MMReward::Operations(OperationVisitor& o) {
  // Registered by hand because ShowYourSelf is overloaded. Callers by name get the version with
  // three texts, which has no action of its own.
  o.Operation("ShowYourSelf", 3, [this](const nlohmann::json& a) -> nlohmann::json {
    if (!a.is_array() || a.size() != 3 || !a[0].is_string() || !a[1].is_string() || !a[2].is_string())
      throw BadArgument("expected 3 text arguments");
    ShowYourSelf(a[0].get<std::string>(), a[1].get<std::string>(), a[2].get<std::string>());
    return nullptr;
  });
  o.Op("HideYourSelf", this, &MMReward::HideYourSelf);
}

Text* MMReward::Label() const {
  Button* b = claimBtn.get();
  return b ? b->gameObject()->GetComponentInChildren<Text>(true) : nullptr;
}

void MMReward::ShowYourSelf(std::string title, std::string body, std::function<void()> fun, std::string btnText) {
  if (Text* t = titleTxt.get()) t->text = title;
  if (Text* t = bodyTxt.get()) t->text = body;
  if (Text* t = Label()) t->text = btnText;
  if (Button* b = claimBtn.get()) {
    // The overload without an action passes nullptr, so an empty function is left out and the
    // button just closes the pop-up.
    if (fun) b->onClick.AddListener(std::move(fun));
    b->onClick.AddListener(Services::Guard(this, [](MMReward* r) { r->HideYourSelf(); }));
    b->onClick.AddListener([] {
      if (MenuManager::Instance) MenuManager::Instance->PlayClick();
    });
  }
  if (GameObject* p = panel.get()) p->SetActive(true);
}

void MMReward::ShowYourSelf(std::string title, std::string body, std::string btnText) {
  ShowYourSelf(std::move(title), std::move(body), nullptr, std::move(btnText));
}

void MMReward::HideYourSelf() {
  if (GameObject* p = panel.get()) p->SetActive(false);
  // Without this, the next reward's press would run this reward's action again.
  if (Button* b = claimBtn.get()) b->onClick.RemoveAllListeners();
  if (Text* t = titleTxt.get()) t->text.clear();
  if (Text* t = bodyTxt.get()) t->text.clear();
  if (Text* t = Label()) t->text.clear();
}
