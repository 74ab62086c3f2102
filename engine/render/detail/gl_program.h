#pragma once
// A linked GLSL program with its uniform locations looked up once.
#include <epoxy/gl.h>

#include <string>
#include <string_view>
#include <unordered_map>

namespace engine::detail {

class GlProgram {
 public:
  GlProgram() = default;
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  // Compiles and links; on failure logs the driver's message under `name` and
  // returns false (the program then draws nothing).
  bool build(std::string_view name, const char* vertex_source, const char* fragment_source);
  bool valid() const { return id_ != 0; }
  GLuint id() const { return id_; }
  void use() const { glUseProgram(id_); }
  // -1 for a uniform the driver optimised away; GL ignores writes to -1.
  GLint uniform(const char* name);
  void release();

 private:
  GLuint id_ = 0;
  std::unordered_map<std::string, GLint> locations_;
};

}  // namespace engine::detail
