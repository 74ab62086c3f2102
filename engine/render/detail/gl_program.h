#pragma once
// A linked GLSL program with its uniform locations looked up once.
#include <epoxy/gl.h>

#include <initializer_list>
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
  // The same from stages given in parts, joined in order (a version line and
  // defines, the body, shared functions).
  bool build(std::string_view name, std::initializer_list<const char*> vertex_parts,
             std::initializer_list<const char*> fragment_parts);
  bool valid() const { return id_ != 0; }
  GLuint id() const { return id_; }
  void use() const { glUseProgram(id_); }
  // -1 for a uniform the driver optimised away; GL ignores writes to -1.
  GLint uniform(const char* name);
  void release();

 private:
  GLuint id_ = 0;
  // Looked up by the caller's text without making a string of it each time.
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, GLint, NameHash, std::equal_to<>> locations_;
};

}  // namespace engine::detail
