// Drags on the menu's surface, to the showroom camera or into the 360 view.
#include "game/menu/CameraDrag.h"

#include "game/menu/MenuManager.h"
#include "game/menu/MenuUi.h"
#include "game/menu/RotateCamWithTouch.h"
#include "runtime/core/ComponentRegistry.h"

using namespace bw;

BW_REGISTER_COMPONENT(CameraDrag);

void CameraDrag::OnDrag(PointerEventData& data) {
  MenuManager* m = MenuManager::Instance;
  if (!m) return;
  if (MenuUi::Shown(m->view360.get())) {
    if (RotateCamWithTouch* cam = m->camWithTouch.get()) cam->OnDrag(data);
  } else if (MenuUi::Shown(m->garagePanel.get()) && !MenuUi::Shown(m->customizationPanel.get())) {
    m->EnableMenu(m->view360.get());
  }
}
