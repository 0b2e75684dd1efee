// A linked GL shader program, built from vertex and fragment source; failures keep the compiler's words.
#pragma once

#include <string>

#include "render/Gl.h"

namespace rs::render {

class GlProgram {
 public:
  /// Compiles and links the two stages in the current context; `ok()` tells whether it worked, `error()` why not.
  GlProgram(const char* vertexSource, const char* fragmentSource);
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  bool ok() const { return program_ != 0; }
  const std::string& error() const { return error_; }
  void use() const { glUseProgram(program_); }
  /// Location of a uniform; -1 when the program has none of that name (setting it then does nothing).
  GLint uniform(const char* name) const { return glGetUniformLocation(program_, name); }

 private:
  GLuint compile(GLenum stage, const char* source);
  GLuint program_ = 0;
  std::string error_;
};

}  // namespace rs::render
