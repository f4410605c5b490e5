// Render requests: a PNG of the current frame, and what the last frame cost.
#include "app/protocol/Protocol.h"
#include "runtime/render/RenderSystem.h"

using namespace bw;

namespace app {

// Registers two requests on the renderer: one saves the current frame to the file the caller
// names, the other reports the counters of the last frame. The screenshot handler checks the name,
// then that something is rendered, then the capture itself, and refuses at the first failure.
BW_REQUEST_GROUP(render) {
  group.Add({"screenshot", {"file"}, "PNG of the current frame (windowed, or headless with --offscreen)",
             [](const Request& r, Session&) {
               std::string file = r.Text("file");
               // The shortest accepted name is like "a.png". The length test must come first, as
               // size() - 4 would wrap on a shorter name; ".PNG" is refused.
               if (file.size() < 5 || file.compare(file.size() - 4, 4, ".png") != 0)
                 r.Bad("file", "must name a .png file, got '" + file + "'");
               if (!RenderSystem::hasGL())
                 Refuse("screenshot: nothing is rendered in this run (headless uses the null renderer; add --offscreen)");
               std::string error;
               if (!RenderSystem::Screenshot(file, &error)) Refuse("screenshot: " + error);
               int w = 0, h = 0;
               // Width and height come from the renderer's screen size, not from the written file.
               RenderSystem::ScreenSize(&w, &h);
               return json{{"file", file}, {"width", w}, {"height", h}};
             }});
  group.Add({"renderstats", {},
             "draw calls, triangles, objects, cameras, UI quads and what the opaque UI spares the 3D, of the last "
             "frame drawn",
             [](const Request&, Session&) {
               RenderStats s = RenderSystem::Stats();
               return json{{"drawCalls", s.drawCalls}, {"triangles", s.triangles}, {"objects", s.objects},
                           {"cameras", s.cameras}, {"uiQuads", s.uiQuads}, {"uiOccluders", s.uiOccluders},
                           {"uiBandPixels", s.uiBandPixels}, {"shadowCasters", s.shadowCasters}};
             }});
}

}  // namespace app
