/*
 * Turns a pair of GLSL sources into a linked GL program and remembers where its uniforms sit.
 * Build sends each stage through Compile, which puts the context's header in front, then links the
 * two. The new program replaces the old one only once linking has succeeded, so a failed rebuild
 * leaves the earlier program and its cached locations usable.
 */
#include "engine/render/gl/ShaderProgram.h"

#include <vector>

namespace engine::gl {

namespace {

GLuint Compile(GLenum stage, const std::string& source, std::string* log) {
  GLuint s = glCreateShader(stage);
  std::string full = ShaderProgram::Header() + source;
  const char* text = full.c_str();
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    // At least one zeroed byte, so the buffer reads as a terminated string even when the log is
    // empty.
    std::vector<char> buf(static_cast<size_t>(len > 0 ? len : 1));
    glGetShaderInfoLog(s, len, nullptr, buf.data());
    *log = std::string(stage == GL_VERTEX_SHADER ? "vertex: " : "fragment: ") + buf.data();
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

ShaderProgram::~ShaderProgram() {
  if (_program) glDeleteProgram(_program);
}

std::string ShaderProgram::Header() {
  if (epoxy_is_desktop_gl()) return "#version 330 core\n";
  return "#version 300 es\nprecision highp float;\nprecision mediump sampler2D;\n";
}

bool ShaderProgram::Build(const std::string& name, const std::string& vertex, const std::string& fragment,
                          std::string* error) {
  _name = name;
  std::string log;
  GLuint vs = Compile(GL_VERTEX_SHADER, vertex, &log);
  GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, fragment, &log) : 0;
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (error) *error = "shader " + name + ": " + log;
    return false;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // Attached shaders are only marked for deletion here and go with the program, so neither path
  // below has to free them.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
    std::vector<char> buf(static_cast<size_t>(len > 0 ? len : 1));
    glGetProgramInfoLog(p, len, nullptr, buf.data());
    if (error) *error = "shader " + name + ": link: " + buf.data();
    glDeleteProgram(p);
    return false;
  }
  if (_program) glDeleteProgram(_program);
  _program = p;
  _uniforms.clear();
  return true;
}

GLint ShaderProgram::Uniform(const char* name) {
  auto it = _uniforms.find(name);
  if (it != _uniforms.end()) return it->second;
  GLint loc = glGetUniformLocation(_program, name);
  // A missing uniform's -1 is cached too, sparing the driver repeated lookups until the next
  // Build.
  _uniforms.emplace(name, loc);
  return loc;
}

}  // namespace engine::gl
