// Shader program and texture helpers on top of OpenGL ES 3.0.
#include "runtime/render/GL.h"

#include <vector>

#include "runtime/core/Log.h"

namespace bw::gl {

// Wraps shader, program and texture creation in OpenGL ES calls that need a current context.
// Program compiles both stages through Compile and links them, returning 0 with the driver's log
// in `error` on failure and freeing what it had made. `error` must not be null, since failures
// write through it.
static GLuint Compile(GLenum kind, const char* src, std::string* error) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    std::vector<char> log(len + 1, 0);
    glGetShaderInfoLog(s, len, nullptr, log.data());
    *error = std::string(kind == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + log.data();
    glDeleteShader(s);
    return 0;
  }
  return s;
}

GLuint Program(const char* vs, const char* fs, std::string* error) {
  GLuint v = Compile(GL_VERTEX_SHADER, vs, error);
  if (!v) return 0;
  GLuint f = Compile(GL_FRAGMENT_SHADER, fs, error);
  if (!f) {
    glDeleteShader(v);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // Attached shaders are only marked for deletion and go when the program does, so both outcomes
  // below need to free just the program.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
    // The extra zeroed byte keeps the log terminated even when the driver reports length 0.
    std::vector<char> log(len + 1, 0);
    glGetProgramInfoLog(p, len, nullptr, log.data());
    *error = std::string("link: ") + log.data();
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

GLuint Texture(int w, int h, const unsigned char* pixels, bool single, bool repeat, bool mipmaps) {
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  // Rows are tightly packed; with the default alignment of 4, a 5-pixel single-channel row would
  // be read as 8 bytes. This setting and the texture binding persist after return.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (single) glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
  else glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // The default filter expects mipmaps, and a texture without them would be incomplete, so it is
  // set either way.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR);
  if (mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
  return t;
}

bool CheckError(const char* where) {
  GLenum e = glGetError();
  if (e == GL_NO_ERROR) return false;
  // GL can hold several error flags; clearing them keeps old errors from being blamed on a later
  // check. Only the first is reported.
  while (glGetError() != GL_NO_ERROR) {
  }
  ReportError(fmt::format("GL error {:#x} in {}", e, where));
  return true;
}

}  // namespace bw::gl
