// Screenshots, PNG writing and the null renderer.
#include "runtime/render/Renderer.h"

#include <stb_image_write.h>

#include <cerrno>
#include <cstring>

namespace bw {

// Turns a frame into a PNG: Screenshot draws afresh, reads the pixels back and hands them to
// WritePng, stopping at the first step that fails. The null renderer fails at the read-back with a
// fixed reason, so no file is written.
bool Renderer::Screenshot(const std::string& path, std::string* error) {
  RenderFrame();
  PixelBuffer img;
  if (!ReadFrame(&img, error)) return false;
  return WritePng(path, img, error);
}

bool WritePng(const std::string& path, const PixelBuffer& img, std::string* error) {
  if (img.width <= 0 || img.height <= 0) {
    *error = "empty image";
    return false;
  }
  // Cleared so that a stale code from an earlier call is not reported as this write's reason.
  errno = 0;
  if (!stbi_write_png(path.c_str(), img.width, img.height, 4, img.rgba.data(), img.width * 4)) {
    *error = "cannot write " + path + (errno ? std::string(": ") + std::strerror(errno) : std::string());
    return false;
  }
  return true;
}

static const char* kNoGl = "no OpenGL ES context: running headless with the null renderer";

bool NullRenderer::ReadFrame(PixelBuffer*, std::string* error) {
  *error = kNoGl;
  return false;
}

bool NullRenderer::ReadRenderTexture(RenderTexture*, PixelBuffer*, std::string* error) {
  *error = kNoGl;
  return false;
}

}  // namespace bw
