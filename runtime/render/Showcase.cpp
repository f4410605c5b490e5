// The renderer showcase scene, built in code.
#include "runtime/render/Showcase.h"

#include <string>

#include "runtime/core/GameObject.h"
#include "runtime/core/Random.h"
#include "runtime/core/Transform.h"
#include "runtime/render/Camera.h"
#include "runtime/render/Light.h"
#include "runtime/render/Material.h"
#include "runtime/render/MeshRenderer.h"
#include "runtime/render/RenderSettings.h"
#include "runtime/render/RenderTexture.h"
#include "runtime/render/Theme.h"
#include "runtime/ui/Button.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/InputField.h"
#include "runtime/ui/RectTransform.h"
#include "runtime/ui/Slider.h"
#include "runtime/ui/Text.h"
#include "runtime/ui/Toggle.h"

namespace bw {

namespace {

using Theme::Hex;

// Assembles one visible object: local transform first, then a MeshRenderer that borrows the shared
// material. The position is the mesh origin, so a Box of height h needs y = h / 2 to stand on the
// ground. Returning the object lets callers adjust the renderer afterwards, as the ground pieces
// do with castShadows.
GameObject* Prop(const std::string& name, Transform* parent, const char* mesh, Material* mat, Vector3 pos,
                 Vector3 scale, Vector3 euler = {}) {
  GameObject* go = GameObject::Create(name, parent);
  go->transform()->SetLocalPosition(pos);
  go->transform()->SetLocalScale(scale);
  go->transform()->SetLocalRotation(Quaternion::Euler(euler));
  auto* r = go->AddComponent<MeshRenderer>();
  r->mesh = mesh;
  r->material = mat;
  return go;
}

// Plain pointers to the materials that BuildShowcase creates under its "Materials" object. Many
// props share one material, so changing a material alters everything that uses it.
struct Mats {
  Material *grass, *road, *walk, *bus, *bus2, *glass, *tyre, *rim, *trunk, *leaves, *lampPost, *lamp, *neon, *stop,
      *roof;
  Material* facades[4];
};

// Every part is a child of one root and placed in the bus's own space, with the front towards +z.
// Position and yaw go on the root alone, so a yaw of 180 turns the whole bus without touching any
// part.
void Bus(const std::string& name, Transform* parent, const Mats& m, Material* body, Vector3 pos, float yaw) {
  GameObject* root = GameObject::Create(name, parent);
  root->transform()->SetLocalPosition(pos);
  root->transform()->SetLocalRotation(Quaternion::Euler(0, yaw, 0));
  Transform* t = root->transform();
  // Spans y 0.5 to 3.0 and z -5.75 to 5.75; the offsets of the other parts are derived from these
  // faces, so resizing the body means moving them too.
  Prop("Body", t, "Box", body, {0, 1.75f, 0}, {2.5f, 2.5f, 11.5f});
  Prop("Roof", t, "Box", m.roof, {0, 3.05f, 0}, {2.3f, 0.12f, 10.8f});
  // Slightly wider than the body (2.54 against 2.5), so the glass stands 0.02 proud on each side.
  // With equal widths the two surfaces would coincide and flicker.
  Prop("Windows", t, "Box", m.glass, {0, 2.2f, 0.3f}, {2.54f, 0.95f, 9.6f});
  // Centred at z 5.76 with a depth of 0.04, it reaches 5.78, just in front of the body's face at
  // 5.75.
  Prop("Windscreen", t, "Box", m.glass, {0, 2.0f, 5.76f}, {2.2f, 1.5f, 0.04f});
  // Covers y 0.48 to 0.56 while the body starts at 0.5, and is narrower than the body, so just the
  // lowest 0.02 shows beneath it.
  Prop("Neon", t, "Box", m.neon, {0, 0.52f, 0}, {2.46f, 0.08f, 11.2f});
  Prop("LampL", t, "Sphere", m.lamp, {-0.85f, 1.0f, 5.76f}, {0.3f, 0.3f, 0.1f});
  Prop("LampR", t, "Sphere", m.lamp, {0.85f, 1.0f, 5.76f}, {0.3f, 0.3f, 0.1f});
  for (int i = 0; i < 4; ++i) {
    // The low bit of i picks the side and i < 2 the front axle: 0 and 1 give x -1.2 and 1.2 at z
    // 3.6, 2 and 3 the same pair at z -3.6.
    float x = (i % 2) ? 1.2f : -1.2f, z = (i < 2) ? 3.6f : -3.6f;
    // The 90 degree roll about z lays the cylinder's axis along x, as an axle. The scale is
    // applied before that rotation, so 0.18 is the tyre's width and 1.1 its diameter; the centre
    // at 0.55 rests it on the ground.
    Prop("Wheel" + std::to_string(i), t, "Cylinder", m.tyre, {x, 0.55f, z}, {1.1f, 0.18f, 1.1f}, {0, 0, 90});
    Prop("Rim" + std::to_string(i), t, "Cylinder", m.rim, {x * 1.06f, 0.55f, z}, {0.6f, 0.02f, 0.6f}, {0, 0, 90});
  }
}

// A UI object with a rect at an anchor of its parent.
GameObject* Ui(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size) {
  GameObject* go = GameObject::Create(name, parent);
  // Offsets are measured from the anchor with y pointing up, so items at a top anchor (y = 1) use
  // negative y and items at a bottom anchor positive y.
  go->AddComponent<RectTransform>()->Place(anchor, pos, size);
  return go;
}
// Returns the component so that callers can set what the arguments leave out, such as fillMethod
// or preserveAspect.
Image* Img(GameObject* go, const char* sprite, Color c) {
  auto* i = go->AddComponent<Image>();
  i->sprite = sprite;
  i->color = c;
  return i;
}
Text* Label(GameObject* go, const std::string& s, int size, Color c, bool bold = false,
            Text::Alignment a = Text::Alignment::MiddleCenter) {
  auto* t = go->AddComponent<Text>();
  t->text = s;
  t->fontSize = size;
  t->color = c;
  t->bold = bold;
  t->alignment = a;
  return t;
}
GameObject* Stretch(const std::string& name, Transform* parent) {
  GameObject* go = GameObject::Create(name, parent);
  go->AddComponent<RectTransform>()->Stretch();
  return go;
}
// The background image sits on the button's own object and the label on a stretched child, so the
// text area follows the button's size. The returned Button is how a caller disables it.
Button* MakeButton(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size,
                   const std::string& label, Color bg, Color fg, const char* sprite = "rounded") {
  GameObject* go = Ui(name, parent, anchor, pos, size);
  Img(go, sprite, bg);
  auto* b = go->AddComponent<Button>();
  Label(Stretch("Text", go->transform()), label, 40, fg, true);
  return b;
}

// Builds each control from the bottom up: rects and graphics first, then the control component,
// then its references to those graphics, and last its starting value. The references are looked up
// with GetComponent, so the Image, Text or RectTransform must already have been added.
void BuildUi(Transform* parent) {
  GameObject* cgo = GameObject::Create("Canvas", parent);
  // Both cameras in BuildShowcase mask out layer 5 with ~(1 << 5); change the number in all three
  // places together.
  cgo->layer = 5;
  cgo->AddComponent<Canvas>();
  cgo->AddComponent<RectTransform>()->Stretch();
  Transform* c = cgo->transform();

  // Top bar: coins, gems of the HUD style, pause.
  GameObject* coins = Ui("CoinBar", c, {0, 1}, {40, -40}, {340, 84});
  Img(coins, "pill", Theme::kPanel);
  Img(Ui("Icon", coins->transform(), {0, 0.5f}, {12, 0}, {64, 64}), "icon:coin", Theme::kCoin);
  Label(Ui("Amount", coins->transform(), {0.5f, 0.5f}, {30, 0}, {240, 70}), "12,450", 44, Theme::kText, true);
  GameObject* pause = Ui("Pause", c, {1, 1}, {-40, -40}, {96, 96});
  Img(pause, "circle", Theme::kPanel);
  pause->AddComponent<Button>();
  Img(Ui("Icon", pause->transform(), {0.5f, 0.5f}, {0, 0}, {44, 44}), "icon:pause", Theme::kText);

  // Centre dialog with every control.
  GameObject* panel = Ui("Dialog", c, {0, 0.5f}, {60, 40}, {760, 620});
  Img(panel, "panel", Theme::kPanel);
  Transform* p = panel->transform();
  Label(Ui("Title", p, {0.5f, 1}, {0, -36}, {700, 80}), "Settings", 56, Theme::kText, true);
  // Music volume slider.
  Label(Ui("MusicLabel", p, {0, 1}, {60, -150}, {220, 50}), "Music", 36, Theme::kTextMuted, false,
        Text::Alignment::MiddleLeft);
  GameObject* sgo = Ui("Music", p, {0, 1}, {300, -153}, {400, 44});
  Img(sgo, "pill", Theme::kPanelLine);
  // Fill and handle each get their own stretched area inside the track, so the two rects the
  // slider is given have separate parents.
  GameObject* fillArea = Stretch("FillArea", sgo->transform());
  GameObject* fill = Stretch("Fill", fillArea->transform());
  Img(fill, "pill", Theme::kSecondary);
  GameObject* handleArea = Stretch("HandleArea", sgo->transform());
  GameObject* handle = Ui("Handle", handleArea->transform(), {0, 0.5f}, {0, 0}, {60, 60});
  Img(handle, "circle", Theme::kText)->preserveAspect = true;  // the slider stretches its rect
  auto* slider = sgo->AddComponent<Slider>();
  slider->fillRect = fill->GetComponent<RectTransform>();
  slider->handleRect = handle->GetComponent<RectTransform>();
  slider->targetGraphic = handle->GetComponent<Image>();
  slider->SetValueWithoutNotify(0.65f);
  // Toggle.
  Label(Ui("VibrateLabel", p, {0, 1}, {60, -240}, {220, 50}), "Vibration", 36, Theme::kTextMuted, false,
        Text::Alignment::MiddleLeft);
  GameObject* tgo = Ui("Vibrate", p, {0, 1}, {300, -233}, {64, 64});
  Img(tgo, "rounded-small", Theme::kPanelLine);
  GameObject* check = Ui("Check", tgo->transform(), {0.5f, 0.5f}, {0, 0}, {44, 44});
  Img(check, "icon:check", Theme::kSuccess);
  auto* toggle = tgo->AddComponent<Toggle>();
  toggle->graphic = check->GetComponent<Image>();
  toggle->SetIsOnWithoutNotify(true);
  // Input field.
  Label(Ui("NameLabel", p, {0, 1}, {60, -330}, {220, 50}), "Driver", 36, Theme::kTextMuted, false,
        Text::Alignment::MiddleLeft);
  GameObject* igo = Ui("Name", p, {0, 1}, {300, -320}, {400, 70});
  Img(igo, "rounded-small", Theme::kBackground);
  // Typed text and placeholder share the same 360 x 60 rect, centred in the 400 x 70 box, so both
  // begin at the same left edge with a margin of 20.
  GameObject* itext = Ui("Text", igo->transform(), {0.5f, 0.5f}, {0, 0}, {360, 60});
  Label(itext, "", 36, Theme::kText, false, Text::Alignment::MiddleLeft);
  GameObject* ph = Ui("Placeholder", igo->transform(), {0.5f, 0.5f}, {0, 0}, {360, 60});
  Label(ph, "Your name", 36, Theme::kTextMuted, false, Text::Alignment::MiddleLeft);
  auto* field = igo->AddComponent<InputField>();
  field->textComponent = itext->GetComponent<Text>();
  field->placeholder = ph->GetComponent<Text>();
  field->SetTextWithoutNotify("Alex");
  // Buttons: normal, disabled.
  MakeButton("Play", p, {0.5f, 0}, {-170, 120}, {310, 100}, "PLAY", Theme::kAccent, Theme::kTextOnAccent);
  // The two buttons sit 340 apart and are 310 wide, which leaves a gap of 30 centred in the
  // dialog.
  Button* locked = MakeButton("Locked", p, {0.5f, 0}, {170, 120}, {310, 100}, "LOCKED", Theme::kSecondary,
                              Theme::kTextOnAccent);
  locked->interactable = false;
  Label(Ui("Hint", p, {0.5f, 0}, {0, 40}, {700, 50}), "Drive safely and stop at every red light.", 30,
        Theme::kTextMuted);

  // Right: fuel gauge (radial), progress bar, minimap.
  GameObject* gauge = Ui("Fuel", c, {1, 0}, {-60, 60}, {220, 220});
  Img(gauge, "circle", Theme::kPanel);
  Img(Ui("Track", gauge->transform(), {0.5f, 0.5f}, {0, 0}, {180, 180}), "ring", Theme::kPanelLine);
  // Same rect and sprite as the track and created after it, so the filled part lies exactly on the
  // muted ring.
  Image* level = Img(Ui("Level", gauge->transform(), {0.5f, 0.5f}, {0, 0}, {180, 180}), "ring", Theme::kAccent);
  level->fillMethod = Image::FillMethod::Radial360;
  level->fillOrigin = 0;
  // The "70%" label below is a separate literal; nothing links the two, so change both.
  level->fillAmount = 0.7f;
  Img(Ui("Icon", gauge->transform(), {0.5f, 0.5f}, {0, 10}, {64, 64}), "icon:fuel", Theme::kText);
  Label(Ui("Pct", gauge->transform(), {0.5f, 0.5f}, {0, -48}, {160, 40}), "70%", 30, Theme::kText, true);

  GameObject* bar = Ui("Progress", c, {0.5f, 1}, {0, -64}, {600, 36});
  Img(bar, "pill", Theme::kPanel);
  Image* pf = Img(Stretch("Fill", bar->transform()), "pill", Theme::kSuccess);
  pf->fillMethod = Image::FillMethod::Horizontal;
  pf->fillAmount = 0.45f;

  GameObject* map = Ui("Minimap", c, {1, 1}, {-40, -170}, {320, 320});
  Img(map, "rounded", Theme::kPanel);
  // The name after "rt:" spells out the object path of the render texture that BuildShowcase
  // creates: root, "Textures", "Minimap". Renaming any of those objects means changing this
  // string.
  Img(Ui("View", map->transform(), {0.5f, 0.5f}, {0, 0}, {296, 296}), "rt:Showcase/Textures/Minimap", Color::white());
  // Fixed at the centre and pointing up. It matches the first bus because the minimap camera hangs
  // directly above it and that bus faces +z.
  Img(Ui("Me", map->transform(), {0.5f, 0.5f}, {0, 0}, {40, 40}), "arrow-up", Theme::kAccent);

  // Bottom-left HUD buttons.
  const char* icons[] = {"icon:horn", "icon:door", "icon:camera", "icon:map"};
  for (int i = 0; i < 4; ++i) {
    // A step of 140 for buttons 116 wide leaves gaps of 24: x is 60, 200, 340 and 480.
    GameObject* b = Ui(std::string("Hud") + std::to_string(i), c, {0, 0}, {60 + i * 140.0f, 50}, {116, 116});
    Img(b, "circle", Theme::Hex(0x1F2A40, 0.85f));
    b->AddComponent<Button>();
    Img(Ui("Icon", b->transform(), {0.5f, 0.5f}, {0, 0}, {60, 60}), icons[i], Theme::kText);
  }
}

}  // namespace

// Creates everything under one root, in dependency order: materials before the props that use
// them, the render texture before the camera that targets it, and the UI last because its minimap
// refers to that texture.
GameObject* BuildShowcase(const ShowcaseOptions& o) {
  GameObject* root = GameObject::Create("Showcase");
  Transform* r = root->transform();
  Transform* mats = GameObject::Create("Materials", r)->transform();
  // With world set, the pattern is laid out in world metres instead of the mesh's own UVs, so
  // tiling means repeats per metre: 0.08 repeats every 12.5 m whatever the object's scale.
  auto mat = [&](const char* name, Color c, const char* tex = "", Vector2 tiling = {1, 1}, bool world = false,
                 float gloss = 0) {
    Material* m = Material::Create(name, c, mats);
    m->texture = tex;
    m->tiling = tiling;
    m->worldUV = world;
    m->glossiness = gloss;
    return m;
  };
  Mats m{};
  m.grass = mat("Grass", Hex(0x6FB043), "Grass", {0.08f, 0.08f}, true);
  m.road = mat("Road", Hex(0xFFFFFF), "Road", {1, 0.05f});
  m.walk = mat("Sidewalk", Hex(0xC9CCD1), "Noise", {0.25f, 0.25f}, true);
  m.bus = mat("BusBody", Theme::kAccent, "", {1, 1}, false, 0.65f);
  m.bus2 = mat("BusBody2", Hex(0xE8484E), "", {1, 1}, false, 0.65f);
  m.glass = mat("BusWindow", Hex(0x22384F), "", {1, 1}, false, 0.95f);
  m.tyre = mat("Tyre", Hex(0x26282C));
  m.rim = mat("Rim", Hex(0xD8DCE2), "", {1, 1}, false, 0.8f);
  m.roof = mat("BusRoof", Hex(0xF2F2F2), "", {1, 1}, false, 0.4f);
  m.trunk = mat("Trunk", Hex(0x7A5230));
  m.leaves = mat("Leaves", Hex(0x3E8E41), "Noise", {1, 1});
  m.lampPost = mat("LampPost", Hex(0x4A5058), "", {1, 1}, false, 0.5f);
  m.lamp = mat("Lamp", Hex(0xFFF3C4));
  // The surface shader adds emission after lighting and after bright colours are compressed, so
  // lamps and neon keep their glow in shadow.
  m.lamp->emission = Hex(0xFFE9A8);
  m.neon = mat("BusNeon", Hex(0x2EC4B6));
  m.neon->emission = Hex(0x2EC4B6);
  m.stop = mat("StopSign", Hex(0x2B7BD6), "", {1, 1}, false, 0.3f);
  const unsigned facade[4] = {0xE9DCC9, 0xB9C7D6, 0xD98F6A, 0xF1F1EC};
  // A tiling of 1/3 repeats the window pattern every 3 m. Building heights are multiples of 3 m,
  // so they hold whole repeats.
  for (int i = 0; i < 4; ++i)
    m.facades[i] = mat(("Facade" + std::to_string(i)).c_str(), Hex(facade[i]), "Windows", {1 / 3.0f, 1 / 3.0f}, true);
  // Overrides just the texture and its scale, now one repeat per 2 m; colour and world mapping
  // stay as set in the loop.
  m.facades[2]->texture = "Bricks";
  m.facades[2]->tiling = {0.5f, 0.5f};

  Material* sky = Material::Create("Sky", Color::white(), mats);
  sky->shader = Material::Shader::Sky;
  sky->topColor = Hex(0x3B78D0);
  sky->horizonColor = Hex(0xCFE6F7);
  sky->bottomColor = Hex(0x9AA3AD);
  // Shapes the blend from horizon to top colour as 1 - (1 - t)^exponent, t being the view ray's
  // upward component. At t = 0.5 that is about 0.78, so the top colour takes over quickly.
  sky->exponent = 2.2f;
  SceneRenderSettings* env = root->AddComponent<SceneRenderSettings>();
  env->ambientLight = Hex(0x737D8F);
  env->skybox = sky;
  env->fog = true;
  env->fogColor = Hex(0xC9DCEB);
  env->fogMode = FogMode::ExponentialSquared;
  // By the usual exp(-(density * distance)^2), about 82% of a surface's colour remains at 100 m,
  // 16% at 300 m and under 0.1% at 600 m, the main camera's far plane, so clipping there goes
  // unnoticed.
  env->fogDensity = 0.0045f;
  // Comes after the fields above so that it works on the finished settings.
  env->Apply();

  GameObject* sun = GameObject::Create("Sun", r);
  sun->transform()->SetLocalRotation(Quaternion::Euler(48, -35, 0));
  Light* l = sun->AddComponent<Light>();
  l->color = Hex(0xFFF1DC);
  l->intensity = 0.95f;
  // A fully shadowed spot keeps 1 - 0.62 = 38% of the sunlight, plus the ambient light.
  l->shadowStrength = 0.62f;

  // Ground tops are staggered on purpose: road 0.04, crossing road 0.045, sidewalks 0.16. Equal
  // heights would make the overlapping surfaces flicker.
  Transform* world = GameObject::Create("World", r)->transform();
  // Flat ground pieces catch shadows but cast none worth drawing.
  for (GameObject* g : {Prop("Ground", world, "Plane", m.grass, {0, 0, 0}, {60, 1, 60}),
                        Prop("Road", world, "Box", m.road, {0, 0.02f, 0}, {10, 0.04f, 600}),
                        Prop("CrossRoad", world, "Box", m.road, {0, 0.025f, 60}, {10, 0.04f, 600}, {0, 90, 0}),
                        Prop("WalkL", world, "Box", m.walk, {-8, 0.08f, 0}, {6, 0.16f, 600}),
                        Prop("WalkR", world, "Box", m.walk, {8, 0.08f, 0}, {6, 0.16f, 600})})
    g->GetComponent<MeshRenderer>()->castShadows = false;
  // A fixed seed gives the same street on each run. The draws form one sequence, so adding or
  // removing a Random call shifts everything drawn after it; the extra objects draw last and leave
  // the buildings unchanged.
  Random::InitState(7);
  for (int side = -1; side <= 1; side += 2)
    for (int i = 0; i < 14; ++i) {
      float z = -120 + i * 24.0f;
      // Keeps the crossing road at z 55 to 65 free. It drops the rows at 48 and 72, whose 18 m
      // deep buildings would reach into it, and skips before any random draw.
      if (std::fabs(z - 60) < 16) continue;
      // The integer range excludes its upper bound, as the facade index below also requires:
      // heights run from 9 to 24 and widths are 14, 17 or 20.
      float h = 9 + Random::Range(0, 6) * 3.0f, w = 14 + Random::Range(0, 3) * 3.0f;
      // Adding w / 2 keeps the street-side wall at 13 m from the centre line for any width, 2 m
      // behind the sidewalk's outer edge.
      Prop("Building", world, "Box", m.facades[Random::Range(0, 4)], {side * (13 + w / 2), h / 2, z}, {w, h, 18});
    }
  for (int side = -1; side <= 1; side += 2)
    for (int i = 0; i < 12; ++i) {
      // The right-hand row is shifted by 10 so that trees alternate across the street. On the
      // left, z = 60 is skipped; on the right, 50 and 70 are exactly 10 away and stay.
      float z = -100 + i * 20.0f + (side > 0 ? 10 : 0);
      if (std::fabs(z - 60) < 10) continue;
      Prop("Trunk", world, "Cylinder", m.trunk, {side * 9.5f, 1.2f, z}, {0.35f, 1.2f, 0.35f});
      Prop("Crown", world, "Sphere", m.leaves, {side * 9.5f, 3.4f, z}, {3.0f, 2.8f, 3.0f});
      Prop("Post", world, "Cylinder", m.lampPost, {side * 6.2f, 2.5f, z + 10}, {0.18f, 2.5f, 0.18f});
      Prop("Bulb", world, "Sphere", m.lamp, {side * 6.2f, 5.1f, z + 10}, {0.5f, 0.35f, 0.5f});
    }
  Prop("StopPole", world, "Cylinder", m.lampPost, {6.0f, 1.5f, 22}, {0.12f, 1.5f, 0.12f});
  // Tipped 90 degrees about x so that the flat disc faces along the street.
  Prop("StopSign", world, "Cylinder", m.stop, {6.0f, 3.1f, 22}, {0.9f, 0.05f, 0.9f}, {90, 0, 0});
  Prop("Shelter", world, "Box", m.glass, {8.5f, 1.4f, 26}, {1.6f, 2.8f, 5});
  // Zero or a negative count adds nothing. Mesh and facade both follow i % 4, so each shape comes
  // with one fixed material.
  for (int i = 0; i < o.extraObjects; ++i) {
    const char* meshes[] = {"Box", "Cylinder", "Sphere", "Cone"};
    float side = (i % 2) ? 1.0f : -1.0f;
    // Values inside braces are evaluated left to right, so the sideways offset is drawn before z
    // with every compiler. The offset places props 7 to 11 m from the centre line.
    Prop("Extra", world, meshes[i % 4], m.facades[i % 4],
         {side * (7 + Random::Range(0.0f, 4.0f)), 0.5f, Random::Range(-140.0f, 200.0f)}, {0.8f, 0.8f, 0.8f});
  }

  // The minimap camera's position and the main camera's LookAt target repeat this spot as
  // literals; move them along with the bus.
  Bus("Bus", world, m, m.bus, {-2.6f, 0, 12}, 0);
  Bus("Bus2", world, m, m.bus2, {2.6f, 0, 40}, 180);

  GameObject* cam = GameObject::Create("MainCamera", r);
  cam->tag = "MainCamera";
  cam->transform()->SetLocalPosition({3.5f, 4.6f, -7});
  // Must follow SetLocalPosition, since the direction is worked out from where the camera stands.
  cam->transform()->LookAt({-2.6f, 1.8f, 13});
  Camera* camera = cam->AddComponent<Camera>();
  camera->fieldOfView = 55;
  camera->farClipPlane = 600;
  camera->cullingMask = ~(1 << 5);

  Transform* tex = GameObject::Create("Textures", r)->transform();
  RenderTexture* rt = GameObject::Create("Minimap", tex)->AddComponent<RenderTexture>();
  // Square, like the 296 x 296 view that shows it, so the map is not stretched.
  rt->width = rt->height = 256;
  GameObject* mm = GameObject::Create("MinimapCamera", r);
  mm->transform()->SetLocalPosition({-2.6f, 120, 12});
  mm->transform()->SetLocalRotation(Quaternion::Euler(90, 0, 0));
  Camera* mc = mm->AddComponent<Camera>();
  mc->orthographic = true;
  // Taken as half the view height, this shows 90 m of street, or about 2.8 pixels per metre on the
  // 256 pixel texture.
  mc->orthographicSize = 45;
  mc->clearFlags = Camera::ClearFlags::SolidColor;
  mc->backgroundColor = Hex(0x5E9A3A);
  mc->targetTexture = rt;
  mc->cullingMask = ~(1 << 5);
  // Must exceed the camera's height of 120, or the ground would be clipped away.
  mc->farClipPlane = 300;

  if (o.ui) BuildUi(r);
  return root;
}

}  // namespace bw
