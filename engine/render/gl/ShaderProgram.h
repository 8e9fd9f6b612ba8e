#pragma once

#include <epoxy/gl.h>

#include <map>
#include <string>

namespace engine::gl {

// A linked vertex + fragment program. Sources are written without a #version line: the common subset of GLSL ES
// 3.00 and 3.30 core, with the header chosen for the context in use (an ES context on a phone and on Mesa, a
// desktop core context where ES is unavailable).
class ShaderProgram {
 public:
  ShaderProgram() = default;
  ~ShaderProgram();
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;

  // Compiles and links; false with the compiler's message, prefixed by `name`, in `error`.
  bool Build(const std::string& name, const std::string& vertex, const std::string& fragment, std::string* error);
  bool Valid() const { return _program != 0; }
  // Lets go of the GL name without deleting it (the context is gone).
  void Forget() { _program = 0; }
  void Use() const { glUseProgram(_program); }
  // -1 for a uniform the program does not have (the driver may drop unused ones); setting -1 is a no-op in GL.
  GLint Uniform(const char* name);
  const std::string& Name() const { return _name; }

  // The header that opens every shader stage for the current context.
  static std::string Header();

 private:
  GLuint _program = 0;
  std::string _name;
  std::map<std::string, GLint, std::less<>> _uniforms;
};

}  // namespace engine::gl
