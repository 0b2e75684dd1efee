/*
 * Builds a GL program from two shader sources and owns it until destruction. The constructor
 * compiles both stages, links them and stores the program only on success, so a failure at any
 * step leaves it at 0 and the reason in the error text.
 */
#include "render/GlProgram.h"

#include <algorithm>
#include <vector>

namespace rs::render {

GlProgram::GlProgram(const char* vertexSource, const char* fragmentSource) {
  const GLuint vertex = compile(GL_VERTEX_SHADER, vertexSource);
  const GLuint fragment = compile(GL_FRAGMENT_SHADER, fragmentSource);
  if (vertex == 0 || fragment == 0) {
    // GL ignores a delete of shader 0, so the stage that failed needs no test.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    return;
  }
  const GLuint program = glCreateProgram();
  glAttachShader(program, vertex);
  glAttachShader(program, fragment);
  glLinkProgram(program);
  // An attached shader is only marked for deletion here and goes away with the program.
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint linked = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  if (linked != GL_TRUE) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    // At least one zeroed byte, so an empty log still reads as an empty string.
    std::vector<char> log(static_cast<std::size_t>(std::max(length, 1)));
    glGetProgramInfoLog(program, length, nullptr, log.data());
    error_ = "shader link failed: " + std::string(log.data());
    glDeleteProgram(program);
    return;
  }
  program_ = program;
}

GlProgram::~GlProgram() {
  if (program_) glDeleteProgram(program_);
}

GLuint GlProgram::compile(GLenum stage, const char* source) {
  const GLuint shader = glCreateShader(stage);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint compiled = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
  if (compiled == GL_TRUE) return shader;
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  std::vector<char> log(static_cast<std::size_t>(std::max(length, 1)));
  glGetShaderInfoLog(shader, length, nullptr, log.data());
  // The first failing stage's message is kept.
  if (error_.empty()) error_ = "shader compile failed: " + std::string(log.data());
  glDeleteShader(shader);
  return 0;
}

}  // namespace rs::render
