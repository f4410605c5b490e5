// OpenGL ES 3.0 access and the small helpers every pass uses (shader programs, checks).
#pragma once

#include <GLES3/gl3.h>

#include <string>

namespace bw::gl {

// Compiles and links a `#version 300 es` program; 0 with `error` set on failure.
GLuint Program(const char* vertexSrc, const char* fragmentSrc, std::string* error);
// Texture with linear filtering, clamped (or repeated) edges, from RGBA8 or R8 pixels.
GLuint Texture(int w, int h, const unsigned char* pixels, bool singleChannel, bool repeat, bool mipmaps);
// Logs the first GL error since the last call, naming `where`; true when there was one.
bool CheckError(const char* where);

}  // namespace bw::gl
