// Screenshots, PNG writing and the null renderer.
#include "runtime/render/Renderer.h"

#include <stb_image_write.h>

#include <string>

#include "runtime/core/WholeFile.h"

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
  // Encoded in memory, then written whole: stb's own file writer does not check its
  // writes, so a full disk would leave a cut-off PNG behind a success.
  std::string png;
  auto append = [](void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
  };
  if (!stbi_write_png_to_func(append, &png, img.width, img.height, 4, img.rgba.data(), img.width * 4)) {
    *error = "cannot encode the PNG for " + path;
    return false;
  }
  return WriteWholeFile(path, png, error);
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
